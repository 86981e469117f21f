// The shadow map on the trace back end: the light matrices, the targets, the pass, its
// survival of a device reset, and when a kept map must be drawn again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "entities/clsItems.h"
#include "entities/clsShadow.h"
#include "render/device_setup.h"
#include "support/trace_graphics.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using ::testing::ElementsAre;

class Shadow : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    app::ScreenWidth = 640;
    app::ScreenHeight = 480;
    app::WorldActive = false;
    world::SunPosition = dx9::Vec3{-0.1f, 0.42f, -0.9f};
    render::CreateGraphicsDevice(0);
  }
  void TearDown() override {
    shadow.Free();
    world::ResetWorldState();
    render::ReleaseGraphics();
    app::WorldActive = false;
    TraceGraphicsTest::TearDown();
  }
  entities::clsShadow shadow;
};

TEST_F(Shadow, LightLooksAtTheFixedTargetFromAlongTheSun) {
  shadow.Init();
  // The target lands in the middle of the light's box, the eye 128 units back along the sun.
  dx9::Matrix lvp;
  dx9::MatrixMultiply(lvp, render::LightViewMatrix, render::LightProjMatrix);
  auto project = [&](dx9::Vec3 v) {
    const auto& m = lvp.m;
    return dx9::Vec3{v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
                     v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
                     v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]};
  };
  dx9::Vec3 target = project({128.0512f, 32.0f, 128.0f});
  EXPECT_NEAR(target.x, 0, 1e-5);
  EXPECT_NEAR(target.y, 0, 1e-5);
  float length = dx9::Vec3Length(world::SunPosition);
  EXPECT_NEAR(target.z, (128 * length - 0.1f) / (256 - 0.1f), 1e-5);
  // 128 units sideways in the light's view is the edge of its 256-unit box.
  EXPECT_FLOAT_EQ(render::LightProjMatrix.m[0][0], 2.0f / 256);
}

TEST_F(Shadow, CreatesAFloatTargetAndClearsItToFarEveryPass) {
  shadow.Init();
  ASSERT_NE(entities::ShadowTexture, nullptr);
  auto textures = dx9::trace::CallsNamed("dev_CreateTexture");
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_THAT(std::vector<double>(textures[0].args.begin() + 1, textures[0].args.begin() + 7),
              ElementsAre(4096, 4096, 1, dx9::D3DUSAGE_RENDERTARGET, dx9::D3DFMT_R32F,
                          dx9::D3DPOOL_DEFAULT));
  auto depth = dx9::trace::CallsNamed("dev_CreateDepthStencilSurface");
  ASSERT_EQ(depth.size(), 1u);
  EXPECT_EQ(depth[0].args[3], dx9::D3DFMT_D24X8);

  const size_t before = dx9::trace::Calls().size();
  shadow.BeginPass();
  std::vector<std::string> names;
  for (size_t i = before; i < dx9::trace::Calls().size(); ++i)
    names.push_back(dx9::trace::Calls()[i].name);
  EXPECT_THAT(names, ElementsAre("dev_SetRenderTarget", "dev_SetDepthStencilSurface",
                                 "dev_SetRenderState", "dev_SetRenderState", "dev_SetRenderState",
                                 "dev_SetVertexShader", "dev_SetPixelShader", "dev_Clear"));
  auto clear = dx9::trace::CallsNamed("dev_Clear")[0].args;
  EXPECT_THAT(std::vector<double>(clear.begin() + 1, clear.end()),
              ElementsAre(3, 0x00FFFFFF, 1.0, 0));
  shadow.EndPass();
  auto targets = dx9::trace::CallsNamed("dev_SetRenderTarget");
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_NE(targets[0].args[2], targets[1].args[2]);  // back to the saved back buffer
}

TEST_F(Shadow, DeviceResetRecreatesTheTargets) {
  shadow.Init();
  app::WorldActive = true;
  render::ApplyDeviceState();
  EXPECT_TRUE(dx9::trace::Errors().empty()) << dx9::trace::Errors().front();
  EXPECT_EQ(dx9::trace::CallsNamed("dev_Reset").size(), 1u);
  EXPECT_EQ(dx9::trace::CallsNamed("dev_CreateTexture").size(), 2u);
  EXPECT_NE(entities::ShadowTexture, nullptr);
}

TEST_F(Shadow, TheKeptMapIsDrawnAgainOnlyWhenACasterTheLightOrTheTargetsChanged) {
  shadow.Init();
  world::clsMap map;
  entities::clsItems items;
  world::Doors.resize(2);
  world::DoorCount = 1;
  items.Add({}, "", "none.bmp", "target");
  auto needsPass = [&] { return shadow.NeedsPass(entities::ShadowCasters(&map, nullptr, &items)); };
  EXPECT_TRUE(needsPass()) << "the first pass";
  EXPECT_FALSE(needsPass()) << "nothing changed";

  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a moving sector moved", [] { dx9::MatrixTranslation(world::Doors[1].world, 0, 3, 0); }},
      {"an item moved", [&] { items.Items[0].world.m[3][1] += 1; }},
      {"the boxes were rebuilt", [&] { items.Add({}, "", "none.bmp", "another"); }},
      {"the light moved", [] { render::LightViewMatrix.m[3][0] += 1; }},
      {"the device was reset",
       [] {
         app::WorldActive = true;
         render::ApplyDeviceState();
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_TRUE(needsPass()) << what;
    EXPECT_FALSE(needsPass()) << "kept after: " << what;
  }
  // A sector moving back to where it was still differs from the map drawn last.
  dx9::MatrixIdentity(world::Doors[1].world);
  EXPECT_TRUE(needsPass());
}

TEST_F(Shadow, ADepthBufferUnusedForAWhileIsLetGoAndMadeAgainForTheNextPass) {
  shadow.Init();
  auto needsPass = [&] {
    return shadow.NeedsPass(entities::ShadowCasters(nullptr, nullptr, nullptr));
  };
  auto depths = [] { return dx9::trace::CallsNamed("dev_CreateDepthStencilSurface"); };
  auto live = [](double handle) {
    for (const std::string& line : dx9::trace::Unreleased())
      if (line.find(" " + std::to_string(static_cast<int>(handle)) + " ") != std::string::npos)
        return true;
    return false;
  };
  ASSERT_TRUE(needsPass());
  const double first = depths().back().args.back();
  for (int i = 1; i < entities::clsShadow::kKeptBeforeDepthRelease; ++i) ASSERT_FALSE(needsPass());
  EXPECT_TRUE(live(first)) << "kept while maps may still come soon";
  EXPECT_FALSE(needsPass());
  EXPECT_FALSE(live(first)) << "let go after a while of kept maps";
  EXPECT_FALSE(needsPass()) << "letting it go changes nothing drawn";

  // The next pass makes it again and draws with it.
  render::LightViewMatrix.m[3][0] += 1;
  ASSERT_TRUE(needsPass());
  shadow.BeginPass();
  ASSERT_EQ(depths().size(), 2u);
  const double second = depths().back().args.back();
  EXPECT_EQ(dx9::trace::CallsNamed("dev_SetDepthStencilSurface").back().args[1], second);
  shadow.EndPass();
}

}  // namespace
