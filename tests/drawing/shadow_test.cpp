// The shadow map on the trace back end: the light matrices, the targets, the pass, its
// survival of a device reset, and when a kept map must be drawn again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "entities/clsItems.h"
#include "entities/clsShadow.h"
#include "render/device_setup.h"
#include "support/row_vector.h"
#include "support/trace_graphics.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using ::testing::ElementsAre;

class Shadow : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    core::ScreenWidth = 640;
    core::ScreenHeight = 480;
    core::WorldActive = false;
    world::SunPosition = dx9::Vec3{-0.1f, 0.42f, -0.9f};
    render::CreateGraphicsDevice(0);
  }
  void TearDown() override {
    shadow.Free();
    world::ResetWorldState();
    render::ReleaseGraphics();
    core::WorldActive = false;
    TraceGraphicsTest::TearDown();
  }
  entities::clsShadow shadow;
};

TEST_F(Shadow, TheLightSeesA256UnitSquareAroundTheTargetFromATenthTo256AlongTheSun) {
  shadow.Init();
  // A point in the light's box: x and y from -1 to 1 across it, depth from 0 to 1 along it.
  auto box = [](const dx9::Vec3& p) {
    return testsupport::Projected(p, render::LightViewMatrix, render::LightProjMatrix);
  };
  auto along = [](dx9::Vec3 from, dx9::Vec3 direction, float distance) {
    dx9::Vec3 step, out;
    dx9::Vec3Scale(step, direction, distance);
    dx9::Vec3Add(out, from, step);
    return out;
  };
  const dx9::Vec3 target{128.0512f, 32.0f, 128.0f};
  const dx9::Vec3 eye = along(target, world::SunPosition, 128);  // the sun's side of the target
  // The light's axes: towards the target, and two across it (sideways is level).
  dx9::Vec3 ahead, side, up;
  dx9::Vec3Normalize(
      ahead, dx9::Vec3{-world::SunPosition.x, -world::SunPosition.y, -world::SunPosition.z});
  dx9::Vec3Cross(side, dx9::Vec3{0, 1, 0}, ahead);
  dx9::Vec3Normalize(side, side);
  dx9::Vec3Cross(up, ahead, side);
  const dx9::Vec3 centre = box(target);
  EXPECT_NEAR(centre.x, 0, 1e-4);
  EXPECT_NEAR(centre.y, 0, 1e-4);
  struct Case {
    const char* what;
    dx9::Vec3 point;
    bool inside;
  } cases[] = {
      {"127 to one side", along(target, side, 127), true},
      {"129 to one side", along(target, side, 129), false},
      {"127 to the other", along(target, side, -127), true},
      {"129 to the other", along(target, side, -129), false},
      {"127 up", along(target, up, 127), true},
      {"129 up", along(target, up, 129), false},
      {"129 down", along(target, up, -129), false},
      {"a fifth from the eye", along(eye, ahead, 0.2f), true},
      {"nearer than a tenth", along(eye, ahead, 0.05f), false},
      {"behind the eye", along(eye, ahead, -1), false},
      {"255.8 from the eye", along(eye, ahead, 255.8f), true},
      {"256.2 from the eye", along(eye, ahead, 256.2f), false},
  };
  for (const Case& c : cases) {
    const dx9::Vec3 b = box(c.point);
    const bool inside = std::abs(b.x) <= 1 && std::abs(b.y) <= 1 && b.z >= 0 && b.z <= 1;
    EXPECT_EQ(inside, c.inside) << c.what << ": " << b.x << ", " << b.y << ", " << b.z;
  }
  EXPECT_LT(box(along(target, ahead, -10)).z, centre.z) << "nearer the sun, nearer the light";
}

TEST_F(Shadow, CreatesADepthMapWithAMemorylessTargetAndClearsItToFarEveryPass) {
  shadow.Init();
  ASSERT_NE(render::ShadowTexture, nullptr);
  auto textures = dx9::trace::CallsNamed("dev_CreateTexture");
  ASSERT_EQ(textures.size(), 2u);
  auto args = [&](int i) {
    return std::vector<double>(textures[i].args.begin() + 1, textures[i].args.begin() + 7);
  };
  EXPECT_THAT(args(0), ElementsAre(4096, 4096, 1, dx9::D3DUSAGE_DEPTHSTENCIL, dx9::D3DFMT_DF16,
                                   dx9::D3DPOOL_DEFAULT));
  EXPECT_THAT(args(1), ElementsAre(4096, 4096, 1, dx9::D3DUSAGE_RENDERTARGET, dx9::D3DFMT_NULL,
                                   dx9::D3DPOOL_DEFAULT));
  EXPECT_TRUE(dx9::trace::CallsNamed("dev_CreateDepthStencilSurface").empty());
  // Level 0 of the map is the pass's depth buffer, level 0 of the memoryless texture its target.
  auto levels = dx9::trace::CallsNamed("tex_GetSurfaceLevel");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].args[0], textures[0].args.back());
  EXPECT_EQ(levels[1].args[0], textures[1].args.back());
  const double depth = levels[0].args.back();
  const double surface = levels[1].args.back();

  // What the frame drew last leaves blending on, no depth test and no culling.
  render::Device->SetRenderState(dx9::D3DRS_ZENABLE, 0);
  render::Device->SetRenderState(dx9::D3DRS_ALPHABLENDENABLE, 1);
  render::Device->SetRenderState(dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
  const size_t before = dx9::trace::Calls().size();
  shadow.BeginPass();
  // The pass clears the shadow map and its own depth buffer, so both are bound first; the
  // states in force then are the pass's.
  double target = 0, stencil = 0;
  std::map<double, double> states;
  std::vector<std::vector<double>> clears;
  for (size_t i = 0; i < dx9::trace::Calls().size(); ++i) {
    const dx9::trace::Call& c = dx9::trace::Calls()[i];
    if (c.name == "dev_SetRenderTarget") target = c.args[2];
    if (c.name == "dev_SetDepthStencilSurface") stencil = c.args[1];
    if (c.name == "dev_SetRenderState") states[c.args[1]] = c.args[2];
    if (c.name == "dev_Clear" && i >= before) {
      EXPECT_EQ(target, surface) << "the pass's target is bound before it is cleared";
      EXPECT_EQ(stencil, depth) << "the shadow map is bound before it is cleared";
      clears.emplace_back(c.args.begin() + 1, c.args.end());
    }
  }
  EXPECT_THAT(clears, ElementsAre(ElementsAre(3, 0x00FFFFFF, 1.0, 0)));
  EXPECT_EQ(states[dx9::D3DRS_ZENABLE], 1);
  EXPECT_EQ(states[dx9::D3DRS_ALPHABLENDENABLE], 0);
  EXPECT_EQ(states[dx9::D3DRS_CULLMODE], dx9::D3DCULL_CCW);
  shadow.EndPass();
  auto targets = dx9::trace::CallsNamed("dev_SetRenderTarget");
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_NE(targets[0].args[2], targets[1].args[2]);  // back to the saved back buffer
}

TEST_F(Shadow, DeviceResetRecreatesTheTargets) {
  shadow.Init();
  core::WorldActive = true;
  render::ApplyDeviceState();
  EXPECT_TRUE(dx9::trace::Errors().empty()) << dx9::trace::Errors().front();
  EXPECT_EQ(dx9::trace::CallsNamed("dev_Reset").size(), 1u);
  EXPECT_EQ(dx9::trace::CallsNamed("dev_CreateTexture").size(), 4u)
      << "the map and the pass's target, twice";
  EXPECT_NE(render::ShadowTexture, nullptr);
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
         core::WorldActive = true;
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

}  // namespace
