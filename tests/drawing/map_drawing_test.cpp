// Drawing the fixed world on the trace back end: the sky, the depth pre-pass and the shading
// pass with moving sectors in their places (each block drawn where the camera and the light see
// it), the terrain, and the shadow pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

#include "app/player.h"
#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "render/device_setup.h"
#include "support/row_vector.h"
#include "support/trace_graphics.h"
#include "support/world_files.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using ::testing::ElementsAre;
using testsupport::GeometryFile;
using testsupport::Rectangle;
using testsupport::SectorRecord;

class MapDrawing : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    world::ResetWorldState();
    core::ScreenWidth = 640;
    core::ScreenHeight = 480;
    core::WorldActive = false;
    render::CreateGraphicsDevice(0);
    core::LookDir = dx9::Vec3{0, 0, 1};
    core::UpDir = dx9::Vec3{0, 1, 0};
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
  static size_t Mark() { return dx9::trace::Calls().size(); }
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

TEST_F(MapDrawing, PrePassShadingPassThenTheSkyBehindThemWithoutMovingSectors) {
  Load(false);
  ASSERT_NE(map.Sky, nullptr);
  size_t mark = dx9::trace::Calls().size();
  map.Draw();
  auto draws = DrawsFrom(mark);
  // The pre-pass (slots 1 and 2), the shading pass (slots 1 and 2), two sky fans.
  ASSERT_EQ(draws.size(), 6u);
  EXPECT_EQ(draws[0].bound.vertexShader, draws[1].bound.vertexShader);
  EXPECT_NE(draws[0].bound.vertexShader, draws[2].bound.vertexShader) << "MapZ, then Map";
  // The pre-pass and the shading pass draw the same vertex data.
  EXPECT_EQ(draws[0].bound.stream0, draws[2].bound.stream0);
  EXPECT_EQ(draws[1].bound.stream0, draws[3].bound.stream0);
  // Slot 1 has its colour texture, slot 2 none (no texc2 line).
  EXPECT_NE(draws[2].bound.textures[0], 0u);
  EXPECT_EQ(draws[3].bound.textures[0], 0u);
  EXPECT_EQ(draws[4].name, "dev_DrawPrimitive");
  EXPECT_EQ(draws[5].name, "dev_DrawPrimitive");
  // The depth states of each draw: EQUAL without writes for the shading pass; the sky tested
  // LESSEQUAL against what was drawn, writing nothing; LESS with writes again afterwards.
  std::map<double, double> states;
  std::vector<std::vector<double>> depthOfDraws;
  for (size_t i = mark; i < dx9::trace::Calls().size(); ++i) {
    const auto& c = dx9::trace::Calls()[i];
    if (c.name == "dev_SetRenderState") states[c.args[1]] = c.args[2];
    if (c.name.rfind("dev_Draw", 0) == 0)
      depthOfDraws.push_back(
          {states[dx9::D3DRS_ZENABLE], states[dx9::D3DRS_ZFUNC], states[dx9::D3DRS_ZWRITEENABLE]});
  }
  ASSERT_EQ(depthOfDraws.size(), 6u);
  EXPECT_THAT(depthOfDraws[2], ElementsAre(1, dx9::D3DCMP_EQUAL, 0));
  EXPECT_THAT(depthOfDraws[4], ElementsAre(1, dx9::D3DCMP_LESSEQUAL, 0));
  EXPECT_THAT(depthOfDraws[5], ElementsAre(1, dx9::D3DCMP_LESSEQUAL, 0));
  EXPECT_EQ(states[dx9::D3DRS_ZFUNC], dx9::D3DCMP_LESS);
  EXPECT_EQ(states[dx9::D3DRS_ZWRITEENABLE], 1);
  EXPECT_TRUE(dx9::trace::Errors().empty());
}

TEST_F(MapDrawing, EachDrawPutsItsBlockWhereTheCameraAndTheLightSeeIt) {
  // A light above and in front of the blocks; the moving block lifted by 3.
  dx9::MatrixLookAtLH(render::LightViewMatrix, {5, 60, -40}, {5, 0, 0}, {0, 1, 0});
  dx9::MatrixOrthoLH(render::LightProjMatrix, 256, 256, 0.1f, 256);
  Load(true);
  ASSERT_EQ(world::DoorCount, 1);
  dx9::MatrixTranslation(world::Doors[1].world, 0, 3, 0);
  std::set<double> doorBuffers;
  for (const world::MapBatch& b : map.Batches(1, 1)) doorBuffers.insert(b.VertexBuffer->Ptr());
  ASSERT_FALSE(doorBuffers.empty());

  auto seen = [](const dx9::Matrix& view, const dx9::Matrix& proj, dx9::Vec3 p) {
    return testsupport::Times(testsupport::Times({p.x, p.y, p.z, 1}, view), proj);
  };
  // What a vertex shader makes of p with registers c[first] .. c[first + 3]: dot(p, c[k]).
  auto shaded = [](const std::array<float, 32 * 4>& c, int first, dx9::Vec3 p) {
    dx9::Vec4 out;
    float* o = &out.x;
    for (int k = 0; k < 4; ++k) {
      const float* r = &c[std::size_t(first + k) * 4];
      o[k] = p.x * r[0] + p.y * r[1] + p.z * r[2] + r[3];
    }
    return out;
  };
  auto near = [](const dx9::Vec4& a, const dx9::Vec4& b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f &&
           std::abs(a.z - b.z) < 1e-3f && std::abs(a.w - b.w) < 1e-3f;
  };
  // Every draw from mark on, with the vertex shader constants in force and whether it drew the
  // moving block.
  struct Drawn {
    std::array<float, 32 * 4> c;
    bool door;
  };
  auto drawsFrom = [&](size_t mark) {
    std::array<float, 32 * 4> c{};
    std::vector<Drawn> out;
    for (size_t i = mark; i < dx9::trace::Calls().size(); ++i) {
      const dx9::trace::Call& call = dx9::trace::Calls()[i];
      if (call.name == "dev_SetVertexShaderConstantF")
        std::copy(call.floats.begin(), call.floats.end(),
                  c.begin() + std::size_t(call.args[1]) * 4);
      if (call.name == "dev_DrawIndexedPrimitive")
        out.push_back({c, doorBuffers.count(call.bound.stream0) > 0});
    }
    return out;
  };
  const dx9::Vec3 points[] = {{0, 0, 0}, {10, 4, 10}, {25, 1, 5}};
  const dx9::Vec3 lift{0, 3, 0};
  // The camera's registers c0-c3 and the light's c12-c15 put each point of a block where the
  // camera and the light see it, the moving block's lifted.
  auto check = [&](const std::vector<Drawn>& draws, bool shadowPass, const char* pass) {
    int doors = 0, still = 0;
    for (const Drawn& d : draws) {
      (d.door ? doors : still)++;
      for (dx9::Vec3 p : points) {
        dx9::Vec3 at = p;
        if (d.door) dx9::Vec3Add(at, p, lift);
        const dx9::Vec4 light = seen(render::LightViewMatrix, render::LightProjMatrix, at);
        if (shadowPass) {
          EXPECT_TRUE(near(shaded(d.c, 0, p), light)) << pass << (d.door ? ": moving" : ": still");
          continue;
        }
        EXPECT_TRUE(near(shaded(d.c, 0, p), seen(render::ViewMatrix, render::ProjMatrix, at)))
            << pass << (d.door ? ": moving block, camera" : ": still block, camera");
        EXPECT_TRUE(near(shaded(d.c, 12, p), light))
            << pass << (d.door ? ": moving block, light" : ": still block, light");
      }
    }
    return std::pair{still, doors};
  };
  // The pre-pass and the shading pass (slots 1 and 2 of the still block, slot 1 of the moving
  // one in each), then the shadow pass.
  size_t mark = Mark();
  map.Draw();
  EXPECT_EQ(check(drawsFrom(mark), false, "main"), (std::pair{4, 2}));
  mark = Mark();
  map.DrawShade();
  EXPECT_EQ(check(drawsFrom(mark), true, "shadow"), (std::pair{2, 1}));
}

TEST_F(MapDrawing, SkyTurnsWithTheViewButIgnoresItsPosition) {
  Load(false);
  auto skyMatrix = [&] {
    size_t mark = dx9::trace::Calls().size();
    map.Sky->Draw(core::PlayerPos, nullptr, nullptr, nullptr);
    for (size_t i = mark; i < dx9::trace::Calls().size(); ++i)
      if (dx9::trace::Calls()[i].name == "dev_SetVertexShaderConstantF")
        return dx9::trace::Calls()[i].floats;
    return std::vector<float>{};
  };
  core::PlayerPos = {0, 0, 0};
  auto a = skyMatrix();
  core::PlayerPos = {100, 50, -30};
  EXPECT_EQ(skyMatrix(), a) << "moving the camera does not move the sky";
  core::LookDir = dx9::Vec3{1, 0, 0};
  EXPECT_NE(skyMatrix(), a) << "turning it turns the sky";
}

}  // namespace
