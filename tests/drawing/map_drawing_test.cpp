// Drawing the fixed world on the trace back end: the sky, the depth pre-pass and the shading
// pass with moving sectors in their places, the terrain, and the shadow pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "app/player.h"
#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "render/device_setup.h"
#include "support/trace_graphics.h"
#include "support/world_files.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using testsupport::GeometryFile;
using testsupport::Rectangle;
using testsupport::SectorRecord;

class MapDrawing : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    world::ResetWorldState();
    app::ScreenWidth = 640;
    app::ScreenHeight = 480;
    app::WorldActive = false;
    render::CreateGraphicsDevice(0);
    app::LookDir = dx9::Vec3{0, 0, 1};
    app::UpDir = dx9::Vec3{0, 1, 0};
    dx9::MatrixLookAtLH(render::ViewMatrix, {5, 2, -20}, {5, 2, 0}, {0, 1, 0});
    std::filesystem::copy(TARVEL_BIN_DIR "/3DEngine/ShaderCompiler",
                          dir.Path("3DEngine/ShaderCompiler"),
                          std::filesystem::copy_options::recursive);
    unsigned char pixel[4] = {200, 100, 50, 255};
    stbi_write_png(dir.Path("3DEngine/Maptex/c1.png").c_str(), 1, 1, 4, pixel, 4);
  }
  void TearDown() override {
    map.Free();
    world::ResetWorldState();
    render::ReleaseGraphics();
    TraceGraphicsTest::TearDown();
  }
  // A still block in slot 1 (top and walls) and 2 (bottom); with `door`, a moving block too.
  void Load(bool door) {
    std::vector<SectorRecord> sectors{{0, 0, 4, 0, 1, 2, Rectangle(0, 0, 10, 10)}};
    if (door) sectors.push_back({1, 3, 4, 0, 1, 1, Rectangle(20, 0, 30, 10)});
    dir.Write("3DEngine/Maps/geo.bin", GeometryFile(sectors, {}));
    dir.Write("3DEngine/Maps/test.map", "gmap geo.bin\ntexc1 c1.png\nsunpos 0 1 -1\n");
    map.LoadMap(dir.Path("3DEngine/Maps/test.map"));
  }
  std::vector<dx9::trace::Call> DrawsFrom(size_t mark) const {
    std::vector<dx9::trace::Call> out;
    for (size_t i = mark; i < dx9::trace::Calls().size(); ++i)
      if (dx9::trace::Calls()[i].name.rfind("dev_Draw", 0) == 0)
        out.push_back(dx9::trace::Calls()[i]);
    return out;
  }
  testsupport::AppDir dir;
  world::clsMap map;
};

TEST_F(MapDrawing, SkyPrePassShadingPassInOrderWithoutMovingSectors) {
  Load(false);
  ASSERT_NE(map.Sky, nullptr);
  size_t mark = dx9::trace::Calls().size();
  map.Draw();
  auto draws = DrawsFrom(mark);
  // Two sky fans, the pre-pass (slots 1 and 2), the shading pass (slots 1 and 2).
  ASSERT_EQ(draws.size(), 6u);
  EXPECT_EQ(draws[0].name, "dev_DrawPrimitive");
  EXPECT_EQ(draws[1].name, "dev_DrawPrimitive");
  EXPECT_EQ(draws[2].bound.vertexShader, draws[3].bound.vertexShader);
  EXPECT_NE(draws[2].bound.vertexShader, draws[4].bound.vertexShader) << "MapZ, then Map";
  // The pre-pass and the shading pass draw the same vertex data.
  EXPECT_EQ(draws[2].bound.stream0, draws[4].bound.stream0);
  EXPECT_EQ(draws[3].bound.stream0, draws[5].bound.stream0);
  // Slot 1 has its colour texture, slot 2 none (no texc2 line).
  EXPECT_NE(draws[4].bound.textures[0], 0u);
  EXPECT_EQ(draws[5].bound.textures[0], 0u);
  // The depth function: EQUAL for the shading pass, LESS again afterwards.
  std::vector<std::string> zfunc;
  for (size_t i = mark; i < dx9::trace::Calls().size(); ++i) {
    const auto& c = dx9::trace::Calls()[i];
    if (c.name == "dev_SetRenderState" && c.args[1] == dx9::D3DRS_ZFUNC)
      zfunc.push_back(std::to_string(int(c.args[2])));
  }
  EXPECT_THAT(zfunc, ::testing::ElementsAre("3", "2"));
  EXPECT_TRUE(dx9::trace::Errors().empty());
}

TEST_F(MapDrawing, MovingSectorDrawsWithItsTranslationInBothPassesAndTheShadowMap) {
  Load(true);
  ASSERT_EQ(world::DoorCount, 1);
  dx9::MatrixTranslation(world::Doors[1].world, 0, 3, 0);
  dx9::Matrix vp, lvp;
  dx9::MatrixMultiply(vp, render::ViewMatrix, render::ProjMatrix);
  dx9::MatrixMultiply(lvp, render::LightViewMatrix, render::LightProjMatrix);
  // Registers hold transpose(M): component k of register r is M.m[k][r], so M.m[3][1] (the
  // translation's part in clip y) is component 3 of register 1.
  auto uploadedTranslationY = [](const dx9::trace::Call& upload) {
    return std::vector<float>{upload.floats[1 * 4 + 3]};
  };
  size_t mark = dx9::trace::Calls().size();
  map.Draw();
  std::vector<dx9::trace::Call> uploads;
  for (size_t i = mark; i < dx9::trace::Calls().size(); ++i)
    if (dx9::trace::Calls()[i].name == "dev_SetVertexShaderConstantF" &&
        dx9::trace::Calls()[i].args[2] == 16)
      uploads.push_back(dx9::trace::Calls()[i]);
  // Still world, door (pre-pass), still world again, door (shading pass).
  ASSERT_EQ(uploads.size(), 4u);
  dx9::Matrix up3, expected;
  dx9::MatrixTranslation(up3, 0, 3, 0);
  dx9::MatrixMultiply(expected, up3, vp);
  EXPECT_FLOAT_EQ(uploadedTranslationY(uploads[1])[0], expected.m[3][1]);
  EXPECT_FLOAT_EQ(uploadedTranslationY(uploads[0])[0], vp.m[3][1]);
  EXPECT_FLOAT_EQ(uploadedTranslationY(uploads[2])[0], vp.m[3][1]) << "the still world shaded";
  EXPECT_FLOAT_EQ(uploadedTranslationY(uploads[3])[0], expected.m[3][1]);
  // c12-c15 of the door upload carry the light's transform with the lift too.
  dx9::Matrix expectedLight;
  dx9::MatrixMultiply(expectedLight, up3, lvp);
  EXPECT_FLOAT_EQ(uploads[1].floats[13 * 4 + 3], expectedLight.m[3][1]);

  mark = dx9::trace::Calls().size();
  map.DrawShade();
  std::vector<dx9::trace::Call> shadeUploads;
  for (size_t i = mark; i < dx9::trace::Calls().size(); ++i)
    if (dx9::trace::Calls()[i].name == "dev_SetVertexShaderConstantF")
      shadeUploads.push_back(dx9::trace::Calls()[i]);
  ASSERT_EQ(shadeUploads.size(), 2u);
  EXPECT_EQ(shadeUploads[1].args[2], 4);
  EXPECT_FLOAT_EQ(shadeUploads[1].floats[1 * 4 + 3], expectedLight.m[3][1]);
  EXPECT_EQ(DrawsFrom(mark).size(), 3u) << "slots 1 and 2 of the still block, slot 1 of the door";
}

TEST_F(MapDrawing, SkyTurnsWithTheViewButIgnoresItsPosition) {
  Load(false);
  auto skyMatrix = [&] {
    size_t mark = dx9::trace::Calls().size();
    map.Sky->Draw(render::PlayerPos, nullptr, nullptr, nullptr);
    for (size_t i = mark; i < dx9::trace::Calls().size(); ++i)
      if (dx9::trace::Calls()[i].name == "dev_SetVertexShaderConstantF")
        return dx9::trace::Calls()[i].floats;
    return std::vector<float>{};
  };
  render::PlayerPos = {0, 0, 0};
  auto a = skyMatrix();
  render::PlayerPos = {100, 50, -30};
  EXPECT_EQ(skyMatrix(), a) << "moving the camera does not move the sky";
  app::LookDir = dx9::Vec3{1, 0, 0};
  EXPECT_NE(skyMatrix(), a) << "turning it turns the sky";
}

}  // namespace
