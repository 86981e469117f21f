// Device setup on the trace back end: presentation parameters, the states of
// ApplyDeviceState, the reset on a later call, and the sampler filter table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "render/device_setup.h"
#include "support/row_vector.h"
#include "support/trace_graphics.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

class DeviceSetup : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    core::ScreenWidth = 1280;
    core::ScreenHeight = 800;
    core::WorldActive = false;
    render::VSyncOn = false;
  }
  void TearDown() override {
    render::ReleaseGraphics();
    render::ReleaseShadowTargets = nullptr;
    render::CreateShadowTargets = nullptr;
    core::WorldActive = false;
    TraceGraphicsTest::TearDown();
  }
  // The render and sampler states set after the last call of the given name.
  static std::vector<std::string> StatesAfter(const std::string& name) {
    std::vector<std::string> out;
    for (const dx9::trace::Call& c : dx9::trace::Calls()) {
      if (c.name == name) out.clear();
      if (c.name == "dev_SetRenderState" || c.name == "dev_SetSamplerState") out.push_back(c.Str());
    }
    return out;
  }
};

TEST_F(DeviceSetup, PresentationIntervalFollowsVSyncOn) {
  for (bool vsync : {false, true}) {
    dx9::trace::Reset();
    render::VSyncOn = vsync;
    render::CreateGraphicsDevice(0);
    auto create = dx9::trace::CallsNamed("d3d_CreateDevice");
    ASSERT_EQ(create.size(), 1u);
    const std::vector<double>& a = create[0].args;  // d3d, window, flags, 14 fields, device
    EXPECT_EQ(a[2], 0x42);
    EXPECT_THAT(
        std::vector<double>(a.begin() + 3, a.end() - 1),
        ElementsAre(1280, 800, 21, 1, 0, 0, 1, 0, 1, 1, 75, 0, 0, vsync ? 1.0 : 2147483648.0));
    render::ReleaseGraphics();
  }
  EXPECT_FLOAT_EQ(render::AspectRatio, 1.6f);
  EXPECT_TRUE(render::DepthPrepass);
}

TEST_F(DeviceSetup, TheProjectionShowsFromATenthTo400AheadWithinTheFieldOfView) {
  render::FieldOfView = 1.0471977f;  // 60 degrees
  render::CreateGraphicsDevice(0);
  // A view-space point on the screen: x and y from -1 to 1, depth from 0 to 1.
  auto project = [](float x, float y, float z) {
    dx9::Matrix view;
    dx9::MatrixIdentity(view);
    return testsupport::Projected({x, y, z}, view, render::ProjMatrix);
  };
  struct Case {
    const char* what;
    float z;
    bool inside;  // depth within 0 .. 1
  } cases[] = {{"just past the near plane", 0.11f, true},
               {"before it", 0.09f, false},
               {"just before the far plane", 399, true},
               {"past it", 401, false}};
  for (const Case& c : cases) {
    const float depth = project(0, 0, c.z).z;
    EXPECT_EQ(depth >= 0 && depth <= 1, c.inside) << c.what << ": depth " << depth;
  }
  // The edges of the view: 30 degrees up, and as far sideways as the 1280 x 800 screen is wide.
  const float up = std::tan(1.0471977f / 2);
  EXPECT_NEAR(project(0, 10 * up, 10).y, 1, 1e-5);
  EXPECT_NEAR(project(10 * up * 1.6f, 0, 10).x, 1, 1e-5);
}

TEST_F(DeviceSetup, FirstApplyOnlySetsStatesALaterOneResetsBetweenTheShadowTargets) {
  std::vector<std::string> order;
  render::ReleaseShadowTargets = [&] { order.push_back("release targets"); };
  render::CreateShadowTargets = [&] {
    order.push_back("create targets after " + dx9::trace::Calls().back().name);
  };
  render::CreateGraphicsDevice(0);
  const std::vector<std::string> states = {
      "dev_SetRenderState(2, 7, 1)",      "dev_SetRenderState(2, 22, 3)",
      "dev_SetRenderState(2, 137, 0)",    "dev_SetSamplerState(2, 0, 7, 2)",
      "dev_SetSamplerState(2, 0, 5, 2)",  "dev_SetSamplerState(2, 0, 6, 3)",
      "dev_SetSamplerState(2, 0, 10, 8)", "dev_SetSamplerState(2, 1, 7, 2)",
      "dev_SetSamplerState(2, 1, 5, 2)",  "dev_SetSamplerState(2, 1, 6, 3)",
      "dev_SetSamplerState(2, 1, 10, 8)", "dev_SetSamplerState(2, 2, 7, 2)",
      "dev_SetSamplerState(2, 2, 5, 2)",  "dev_SetSamplerState(2, 2, 6, 3)",
      "dev_SetSamplerState(2, 2, 10, 8)", "dev_SetSamplerState(2, 3, 7, 1)",
      "dev_SetSamplerState(2, 3, 5, 2)",  "dev_SetSamplerState(2, 3, 6, 2)"};
  // Each state once, in any order.
  EXPECT_THAT(StatesAfter("d3d_CreateDevice"), UnorderedElementsAreArray(states));
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(dx9::trace::CallsNamed("dev_Reset").empty());

  core::WorldActive = true;  // the frame loop's reset after D3DERR_DEVICENOTRESET
  render::ApplyDeviceState();
  ASSERT_EQ(dx9::trace::CallsNamed("dev_Reset").size(), 1u);
  EXPECT_THAT(StatesAfter("dev_Reset"), UnorderedElementsAreArray(states));
  EXPECT_THAT(order, ElementsAre("release targets", "create targets after dev_Reset"));
}

TEST_F(DeviceSetup, SamplerFilterModes) {
  render::CreateGraphicsDevice(0);
  struct Case {
    int mode;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0,
       {"dev_SetSamplerState(2, 1, 7, 1)", "dev_SetSamplerState(2, 1, 5, 2)",
        "dev_SetSamplerState(2, 1, 6, 2)"}},
      {1,
       {"dev_SetSamplerState(2, 1, 7, 2)", "dev_SetSamplerState(2, 1, 5, 2)",
        "dev_SetSamplerState(2, 1, 6, 2)"}},
      {2,
       {"dev_SetSamplerState(2, 1, 7, 2)", "dev_SetSamplerState(2, 1, 5, 2)",
        "dev_SetSamplerState(2, 1, 6, 3)", "dev_SetSamplerState(2, 1, 10, 4)"}},
      {3, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    std::size_t before = dx9::trace::Calls().size();
    render::SetSamplerFilter(1, c.mode, 4);
    std::vector<std::string> all = dx9::trace::Strings();
    EXPECT_THAT(std::vector<std::string>(all.begin() + before, all.end()),
                UnorderedElementsAreArray(c.calls))
        << "mode " << c.mode;
  }
}

TEST_F(DeviceSetup, ReleaseGraphicsLeavesNothingAndTheDeviceCanBeMadeAgain) {
  for (const char* round : {"first", "made again"}) {
    render::CreateGraphicsDevice(0);
    ASSERT_NE(render::Device, nullptr) << round;
    render::ReleaseGraphics();
    EXPECT_EQ(render::Device, nullptr) << round;
    EXPECT_THAT(dx9::trace::Unreleased(), ::testing::IsEmpty()) << round;
    render::ReleaseGraphics();  // nothing left to release
    EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty()) << round;
  }
}

TEST_F(DeviceSetup, StoreTransposedWritesColumnsIntoRegisters) {
  dx9::Matrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = float(10 * r + c);
  render::StoreTransposed(&render::VSConstants[12], m);
  EXPECT_EQ(render::VSConstants[12].y, 10.0f);  // register 12 = column 0
  EXPECT_EQ(render::VSConstants[15].x, 3.0f);   // register 15 = column 3
  EXPECT_EQ(render::VSConstants[15].w, 33.0f);
}

}  // namespace

namespace {

TEST(DeviceSetupDeathTest, NoDeviceAtAllEndsTheProgramWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        dx9::SelectBackend(dx9::Backend::Gl);
        render::CreateGraphicsDevice(0);  // no SDL window behind handle 0
      },
      testing::ExitedWithCode(1), "no graphics device could be created.*not an SDL window");
}

}  // namespace
