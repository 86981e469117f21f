// The world's device objects on the trace back end: map textures (and the ones that cannot be
// read, named on standard error), batch buffers, the map's
// declaration and shaders, the terrain's buffers, meshes, and the release of everything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>

#include "dx9_vb/trace.h"
#include "entities/clsButton.h"
#include "render/device_setup.h"
#include "support/trace_graphics.h"
#include "support/world_files.h"
#include "world/clsMap.h"
#include "world/clsMesh.h"
#include "world/modWorld.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::AppDir;
using testsupport::GeometryFile;
using testsupport::Rectangle;
using testsupport::SectorRecord;

class WorldDevice : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    world::ResetWorldState();
    d3d = render::CreateDirect3D();
    dx9::D3DPRESENT_PARAMETERS p = Params();
    render::Device = d3d->CreateDevice(0, dx9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p);
    std::filesystem::create_directories(dir.Path("3DEngine/ShaderCompiler/Out"));
    for (const char* name : {"Map.vsh", "MapZ.vsh", "Land.vsh"}) {
      dir.Write(std::string("3DEngine/ShaderCompiler/Out/") + name + ".shader",
                "void main() { gl_Position = vec4(0.0); }\n");
    }
    for (const char* name : {"Map.psh", "MapZ.psh", "Land.psh"}) {
      dir.Write(std::string("3DEngine/ShaderCompiler/Out/") + name + ".shader",
                "out vec4 color;\nvoid main() { color = vec4(1.0); }\n");
    }
  }
  void TearDown() override {
    map.Free();
    world::ResetWorldState();
    render::Device = nullptr;
    d3d = nullptr;
    TraceGraphicsTest::TearDown();
  }
  void Picture(const std::string& relative) {
    const unsigned char pixels[4 * 4 * 3] = {};
    stbi_write_png(dir.Path(relative).c_str(), 4, 4, 3, pixels, 12);
  }
  // The recorded calls of that name, as text, each containing all the parts.
  static std::vector<std::string> Named(const char* name) { return dx9::trace::Strings(name); }

  AppDir dir;
  world::clsMap map;
  render::Ref<render::Direct3D9> d3d;
};

TEST_F(WorldDevice, TextureKeysLoadLowerCaseNamesFromTheMapTextureFolder) {
  Picture("3DEngine/Maptex/wall stone.jpg");
  Picture("3DEngine/Maptex/grass.png");
  dir.Write("3DEngine/Maps/t.map",
            "TEXC2   Wall Stone.JPG  \nlstex1 grass.png\ntexn3 missing.png\ntexc0 grass.png\n");
  map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
  EXPECT_TRUE(map.ColorTextures[2]);
  EXPECT_TRUE(map.GroundTexture1);
  EXPECT_FALSE(map.NormalTextures[3]);  // a missing file leaves the slot empty
  EXPECT_FALSE(map.ColorTextures[0]);   // no colour slot 0
  const auto loads = dx9::trace::CallsNamed("D3DX_CreateTextureFromFileEx");
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].text, dir.Path("3DEngine/Maptex/wall stone.jpg"));
  EXPECT_THAT(loads[0].Str(), HasSubstr("0, 0, 0, 0, 21, 1, 5, 3, 0"));
}

TEST_F(WorldDevice, TexturesThatCannotBeReadAreNamedOnStandardErrorOnceEach) {
  Picture("3DEngine/Maptex/grass.png");
  dir.Write("3DEngine/Maptex/notes.png", "not a picture\n");
  dir.Write("3DEngine/Maps/t.map",
            "texc1 missing.png\ntexc2 missing.png\nlstex1 grass.png\ntexn1 notes.png\n");
  testing::internal::CaptureStderr();
  map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(map.GroundTexture1);
  EXPECT_FALSE(map.ColorTextures[1]);
  EXPECT_EQ(printed,
            "tarvel: cannot read the map's texture " + dir.Path("3DEngine/Maptex/missing.png") +
                ": No such file or directory\n"
                "tarvel: cannot read the map's texture " +
                dir.Path("3DEngine/Maptex/notes.png") + ": not a picture that can be read\n");
}

TEST_F(WorldDevice, RepeatedKeysLoadOnceWithTheLastValueInTheOrderOfTheLinesThatCount) {
  Picture("3DEngine/Maptex/grass.png");
  Picture("3DEngine/Maptex/sky.png");
  dir.Write("3DEngine/Maps/flat.raw", testsupport::HeightFile(0));
  dir.Write("3DEngine/Maps/high.raw", testsupport::HeightFile(255));
  std::string text;
  for (int i = 0; i < 300; ++i) text += "skytexup missing.png\nhmap flat.raw\nlstex1 grass.png\n";
  text += "skytexup sky.png\nhmap high.raw\n";
  dir.Write("3DEngine/Maps/t.map", text);
  map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
  EXPECT_TRUE(map.SkyTextureUp);
  EXPECT_TRUE(map.GroundTexture1);
  ASSERT_TRUE(world::Landscape);
  EXPECT_FLOAT_EQ(world::Landscape->HeightAt(10, 10), 35);
  const auto loads = dx9::trace::CallsNamed("D3DX_CreateTextureFromFileEx");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].text, dir.Path("3DEngine/Maptex/grass.png"));  // lstex1's last line first
  EXPECT_EQ(loads[1].text, dir.Path("3DEngine/Maptex/sky.png"));
  EXPECT_EQ(dx9::trace::CallsNamed("dev_CreateIndexBuffer").size(), 1u);  // one terrain built
}

TEST_F(WorldDevice, BatchesAreUploadedAndTheirStagingEmptied) {
  SectorRecord still{0, 0, 4, 0, 1, 1, Rectangle(0, 0, 10, 10)};
  SectorRecord moving{2, 3, 4, 0, 1, 1, Rectangle(20, 0, 30, 10)};
  dir.Write("3DEngine/Maps/geo.bin", GeometryFile({still, moving}, {}));
  dir.Write("3DEngine/Maps/t.map", "gmap geo.bin\n");
  map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
  for (int group : {0, 1}) {
    const world::MapBatch& b = map.Batches(1, group).front();
    EXPECT_TRUE(b.Ready);
    EXPECT_TRUE(b.VertexBuffer);
    EXPECT_TRUE(b.IndexBuffer);
    EXPECT_TRUE(b.Vertices.empty());
    EXPECT_TRUE(b.Indices.empty());
    EXPECT_EQ(b.VertexCount, 24);
    EXPECT_EQ(b.PrimitiveCount, 12);
  }
  const auto vbs = dx9::trace::CallsNamed("dev_CreateVertexBuffer");
  ASSERT_EQ(vbs.size(), 3u);  // the two batches, then the sky's dome
  EXPECT_EQ(vbs[0].args[1], 24 * 56);
  EXPECT_EQ(vbs[0].args[2], 0);  // usage
  EXPECT_EQ(vbs[0].args[3], dx9::D3DFVF_XYZ);
  EXPECT_EQ(vbs[0].args[4], dx9::D3DPOOL_MANAGED);
  const auto ibs = dx9::trace::CallsNamed("dev_CreateIndexBuffer");
  ASSERT_EQ(ibs.size(), 2u);
  EXPECT_EQ(ibs[0].args[1], 36 * 2);
  EXPECT_EQ(ibs[0].args[3], dx9::D3DFMT_INDEX16);
  EXPECT_EQ(dx9::trace::CallsNamed("vb_SetData").size(), 3u);
  EXPECT_EQ(dx9::trace::CallsNamed("ib_SetData").size(), 2u);
}

TEST_F(WorldDevice, MapDeclarationAndShaders) {
  dir.Write("3DEngine/Maps/t.map", "");
  map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
  const auto decls = dx9::trace::CallsNamed("dev_CreateVertexDeclaration");
  ASSERT_EQ(decls.size(), 2u);  // the map's, then the sky's
  // Per element: stream, offset, type, method, usage, usage index.
  const std::vector<double> expected = {0, 0, 2, 0, 0,  0, 0, 12, 1, 0, 5,  0, 0, 20, 2,
                                        0, 6, 0, 0, 32, 2, 0, 7,  0, 0, 44, 2, 0, 3,  0};
  EXPECT_EQ(std::vector<double>(decls[0].args.begin() + 1, decls[0].args.end() - 1), expected);
  EXPECT_TRUE(map.MapDeclaration);
  EXPECT_TRUE(map.MapVS);
  EXPECT_TRUE(map.MapPS);
  EXPECT_TRUE(map.MapZVS);
  EXPECT_TRUE(map.MapZPS);
  EXPECT_EQ(dx9::trace::CallsNamed("dev_CreateVertexShader").size(), 2u);
  EXPECT_EQ(dx9::trace::CallsNamed("dev_CreatePixelShader").size(), 2u);
}

TEST_F(WorldDevice, MissingShaderFilesLeaveTheShadersEmpty) {
  std::filesystem::remove_all(dir.Path("3DEngine/ShaderCompiler"));
  dir.Write("3DEngine/Maps/t.map", "");
  map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
  EXPECT_FALSE(map.MapVS);
  EXPECT_FALSE(map.MapZPS);
  EXPECT_TRUE(map.MapDeclaration);
}

TEST_F(WorldDevice, TerrainBuffersDeclarationAndShaders) {
  dir.Write("3DEngine/Maps/h.raw", testsupport::HeightFile(255));
  dir.Write("3DEngine/Maps/t.map", "hmap h.raw\n");
  map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
  ASSERT_TRUE(world::Landscape);
  const world::clsLandScape& land = *world::Landscape;
  EXPECT_TRUE(land.VertexBuffer);
  EXPECT_TRUE(land.IndexBuffer);
  EXPECT_TRUE(land.LandDeclaration);
  EXPECT_TRUE(land.LandVS);
  EXPECT_TRUE(land.LandPS);
  const auto vb = dx9::trace::CallsNamed("dev_CreateVertexBuffer");
  ASSERT_EQ(vb.size(), 2u);  // the terrain's, then the sky's 66 dome vertices
  EXPECT_EQ(vb[0].args[1], 16641 * 24);
  EXPECT_EQ(vb[1].args[1], 66 * 12);
  const auto ib = dx9::trace::CallsNamed("dev_CreateIndexBuffer");
  ASSERT_EQ(ib.size(), 1u);
  EXPECT_EQ(ib[0].args[1], 98304 * 2);
  const auto decl = dx9::trace::CallsNamed("dev_CreateVertexDeclaration");
  ASSERT_EQ(decl.size(), 3u);  // the terrain's, the map's, then the sky's
  EXPECT_EQ(std::vector<double>(decl[0].args.begin() + 1, decl[0].args.end() - 1),
            (std::vector<double>{0, 0, 2, 0, 0, 0, 0, 12, 2, 0, 3, 0}));
}

TEST_F(WorldDevice, FreeReleasesEverythingTheWorldMadeOnceAndTheWorldCanBeMadeAgain) {
  // A world with terrain, a still and a moving block, material and button pictures, the sky's
  // and the buttons' shaders, and the buttons' objects, released through the map as the main
  // form links them. The graphics layer needs no order: releasing a bound object unbinds it.
  for (const char* name : {"Sky.vsh", "Button.vsh"}) {
    dir.Write(std::string("3DEngine/ShaderCompiler/Out/") + name + ".shader",
              "void main() { gl_Position = vec4(0.0); }\n");
  }
  for (const char* name : {"Sky.psh", "Button.psh"}) {
    dir.Write(std::string("3DEngine/ShaderCompiler/Out/") + name + ".shader",
              "out vec4 color;\nvoid main() { color = vec4(1.0); }\n");
  }
  Picture("3DEngine/Maptex/a.png");
  dir.Write("3DEngine/Maps/h.raw", testsupport::HeightFile(0));
  dir.Write("3DEngine/Maps/geo.bin",
            GeometryFile({SectorRecord{0, 0, 4, 0, 1, 1, Rectangle(0, 0, 10, 10)},
                          SectorRecord{1, 3, 4, 0, 1, 2, Rectangle(20, 0, 30, 10)}},
                         {}));
  dir.Write("3DEngine/Maps/t.map",
            "hmap h.raw\ngmap geo.bin\ntexc1 a.png\ntexn1 a.png\nlstex1 a.png\n"
            "skytexup a.png\nbuttex a.png\n");
  entities::clsButton buttons;
  map.FreeButtons = [&] { buttons.Free(); };
  const std::vector<std::string> device = dx9::trace::Unreleased();  // Direct3D and the device
  auto releases = [] {
    int n = 0;
    for (const auto& call : dx9::trace::Calls())
      n += call.name.find("_Release") != std::string::npos;
    return n;
  };
  for (const char* round : {"first", "made again"}) {
    buttons.Init();
    map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
    ASSERT_TRUE(world::Landscape) << round;
    ASSERT_TRUE(map.Sky && map.Sky->SkyVS) << round;
    ASSERT_GT(dx9::trace::Unreleased().size(), device.size() + 20) << round;
    map.Free();
    EXPECT_EQ(dx9::trace::Unreleased(), device) << round << ": nothing the world made is left";
    EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty()) << round << ": nothing released twice";
    const int released = releases();
    map.Free();
    EXPECT_EQ(releases(), released) << round << ": a second free finds nothing to release";
    EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty());
  }
  map.FreeButtons = nullptr;  // the buttons go before the fixture's free
}

TEST_F(WorldDevice, MeshBuffersAndDraw) {
  testsupport::Bytes b;
  b.I32(3).I32(4);
  for (int v = 0; v < 3; ++v) {
    for (int k = 0; k < 8; ++k) b.F32(static_cast<float>(v + k));
  }
  b.I16(0).I16(1).I16(2).I16(1);
  dir.Write("3DEngine/Meshes/m.mesh", b.data);
  world::clsMesh mesh;
  mesh.LoadMesh(dir.Path("3DEngine/Meshes/m.mesh"), 1, {0, 0, 0});
  EXPECT_EQ(mesh.Stride, 32);
  EXPECT_EQ(mesh.PrimitiveCount, 1);  // four indices draw one triangle
  mesh.Draw();
  EXPECT_THAT(Named("dev_CreateVertexBuffer"), ElementsAre(HasSubstr(", 96, 0, 274, 1")));
  EXPECT_THAT(Named("dev_CreateIndexBuffer"), ElementsAre(HasSubstr(", 8, 0, 101, 1")));
  const auto draws = dx9::trace::CallsNamed("dev_DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(std::vector<double>(draws[0].args.begin() + 1, draws[0].args.end()),
            (std::vector<double>{4, 0, 0, 3, 0, 1}));
  EXPECT_EQ(draws[0].bound.stream0, mesh.VertexBuffer->Ptr());
  EXPECT_EQ(draws[0].bound.indices, mesh.IndexBuffer->Ptr());

  world::clsMesh button;
  button.BuildButtonMesh();
  EXPECT_EQ(button.VertexCount, 12);
  EXPECT_EQ(button.IndexCount, 42);
  EXPECT_EQ(button.PrimitiveCount, 14);

  // A missing file: no buffers, and drawing draws nothing.
  world::clsMesh none;
  none.LoadMesh(dir.Path("3DEngine/Meshes/none.mesh"), 1, {0, 0, 0});
  EXPECT_FALSE(none.VertexBuffer);
  none.Draw();
  EXPECT_EQ(dx9::trace::CallsNamed("dev_DrawIndexedPrimitive").size(), 1u);
}

}  // namespace
