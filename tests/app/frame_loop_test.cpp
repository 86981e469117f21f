// The frame loop on the fake desktop: emulated walking keys, pointer steps, the right stick's
// window moves and their protections, look limits, the move direction, the fixed-step
// catch-up, the clock across a counter wrap and ResetInputState.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "app/clock.h"
#include "app/key_tables.h"
#include "app/player.h"
#include "app/settings.h"
#include "core/shared_state.h"
#include "fake_desktop.h"
#include "input/clsXInput.h"

namespace {

using platform::fake::FakeWindow;

class FrameLoop : public ::testing::Test {
 protected:
  // The fake desktop starts every module as a fresh process has it (the world not active, no
  // key held, the view level and facing +z); here a gamepad is connected.
  void SetUp() override {
    core::isconnected = true;
    form.MouseSensX = form.MouseSensY = 0.0006f;
  }

  void LeftStick(double x, double y) {
    form.LThumb = {x, y};
    form.LThumbDead = false;
    form.RThumbDead = true;
  }
  void RightStick(double x, double y) {
    form.RThumb = {x, y};
    form.RThumbDead = false;
    form.LThumbDead = true;
  }
  // The held emulated keys as a string of W, S, A, D.
  std::string PadKeys() const {
    std::string held;
    for (auto [key, name] : {std::pair{87, 'W'}, {83, 'S'}, {65, 'A'}, {68, 'D'}})
      if (app::PadKeyState[key]) held += name;
    return held;
  }

  apptest::FakeDesktop desk;
  app::frmMain form;
};

struct StickCase {
  double x, y;
  const char* keys;
};

TEST_F(FrameLoop, LeftStickEmulatesWalkingKeysPastTheThresholds) {
  const StickCase cases[] = {
      {0.1, 0.5, "W"}, {0, 0.15, ""},  {0, 0.16, "W"},   {0, -0.5, "S"},     {0.45, 0, ""},
      {0.46, 0, "D"},  {-0.5, 0, "A"}, {0.9, 0.9, "WD"}, {-0.9, -0.9, "SA"}, {0, 0, ""},
  };
  for (const auto& c : cases) {
    LeftStick(c.x, c.y);
    form.TMRPoll_Timer();
    EXPECT_EQ(PadKeys(), c.keys) << c.x << ", " << c.y;
  }
  // Back in the dead zone every held key is let go.
  LeftStick(0.9, 0.9);
  form.TMRPoll_Timer();
  form.LThumbDead = true;
  form.TMRPoll_Timer();
  EXPECT_EQ(PadKeys(), "");
  EXPECT_FALSE(form.PadForward || form.PadRight);
}

TEST_F(FrameLoop, WithoutAGamepadTheSticksDoNothing) {
  core::isconnected = false;
  LeftStick(0, 1);
  form.TMRPoll_Timer();
  EXPECT_EQ(PadKeys(), "");
  core::DesktopMode = true;
  form.TMRPoll_Timer();
  EXPECT_TRUE(desk.pointer.events.empty());
}

TEST_F(FrameLoop, DesktopPointerStepsAtLeastFourPixelsRoundingHalvesToEven) {
  core::DesktopMode = true;
  struct {
    double x, y;
    int dx, dy;
  } cases[] = {
      {0.2, 0, 1, 0},      // 0.2 x 4 = 0.8
      {0.125, 0, 0, 0},    // 0.5 rounds to 0
      {0.3125, 0, 1, 0},   // 1.25
      {1, 0, 12, 0},       // full stick, no triggers: 12
      {0, 1, 0, -12},      // up on the stick is up on the screen
      {0.6, -0.8, 7, 10},  // m = 12: 7.2, -9.6
  };
  for (const auto& c : cases) {
    desk.pointer.events.clear();
    LeftStick(c.x, c.y);
    form.TMRPoll_Timer();
    ASSERT_EQ(desk.pointer.events.size(), 1u) << c.x << ", " << c.y;
    EXPECT_EQ(desk.pointer.events[0].flags, platform::MOUSEEVENTF_MOVE);
    EXPECT_EQ(desk.pointer.events[0].dx, c.dx) << c.x << ", " << c.y;
    EXPECT_EQ(desk.pointer.events[0].dy, c.dy) << c.x << ", " << c.y;
  }
  EXPECT_EQ(PadKeys(), "");
  // Both triggers fully pressed multiply the step by 8: 96 pixels for a full stick.
  input::PadState.Gamepad.bLeftTrigger = 255;
  input::PadState.Gamepad.bRightTrigger = 255;
  desk.pointer.events.clear();
  LeftStick(1, 0);
  form.TMRPoll_Timer();
  input::PadState = {};
  ASSERT_EQ(desk.pointer.events.size(), 1u);
  EXPECT_EQ(desk.pointer.events[0].dx, 96);
  // A shell pop-up in front freezes the pointer.
  desk.pointer.events.clear();
  const platform::HWND popup = desk.windows.Add({0, "Panel", "menu", {0, 0, 200, 300}, 0, 0, true});
  desk.shellWindows.state[popup].role = platform::WindowRole::ShellPopup;
  desk.shellWindows.foreground = popup;
  form.TMRPoll_Timer();
  EXPECT_TRUE(core::PointerFrozen);
  EXPECT_TRUE(desk.pointer.events.empty());
}

TEST_F(FrameLoop, SettingsShapeThePointerStepAndTheStickTurn) {
  core::DesktopMode = true;
  struct {
    double speed;
    int curve;
    double boost;
    std::uint8_t triggers;
    double x;
    int dx;
  } cases[] = {
      {12, 1, 8, 0, 0.5, 3},   // the fixed figures: 12 x 0.5 = 6, times 0.5
      {24, 1, 8, 0, 0.5, 6},   // twice the speed
      {24, 2, 8, 0, 0.5, 3},   // quadratic: 24 x 0.25 = 6, times 0.5
      {24, 3, 8, 0, 0.5, 2},   // cubic: 24 x 0.125 = 3, at least 4, times 0.5
      {24, 2, 8, 0, 1, 24},    // a full stick is full speed on every curve
      {12, 1, 2, 255, 1, 24},  // both triggers pressed: times 2, not 8
      {100, 1, 16, 255, -1, -1600},
  };
  for (const auto& c : cases) {
    app::Settings s;
    s.PointerSpeed = c.speed;
    s.PointerCurve = c.curve;
    s.TriggerAcceleration = c.boost;
    form.ApplySettings(s);
    input::PadState.Gamepad.bLeftTrigger = input::PadState.Gamepad.bRightTrigger = c.triggers;
    desk.pointer.events.clear();
    LeftStick(c.x, 0);
    form.TMRPoll_Timer();
    ASSERT_EQ(desk.pointer.events.size(), 1u);
    EXPECT_EQ(desk.pointer.events[0].dx, c.dx) << c.speed << " " << c.curve << " " << c.x;
  }
  input::PadState = {};

  // The right stick turns twice as fast, its vertical look inverted; the mouse's too.
  core::DesktopMode = false;
  app::Settings s;
  s.StickTurnSpeed = 2;
  s.InvertStickY = 1;
  s.MouseSensitivity = 0.5;
  s.InvertMouseY = 1;
  form.ApplySettings(s);
  app::Yaw = 1;
  app::Pitch = 0;
  RightStick(1, 1);  // 12 pixels each way
  form.TMRPoll_Timer();
  EXPECT_FLOAT_EQ(app::Yaw, 1 + 0.12f);
  EXPECT_FLOAT_EQ(app::Pitch, 0.12f);
  form.RThumbDead = true;
  form.MouseLook = true;
  desk.pointer.position = form.LastCursor = {0, 0};
  desk.pointer.position = {100, 100};
  form.TMRPoll_Timer();
  EXPECT_FLOAT_EQ(app::Yaw, 1 + 0.12f - 0.03f);
  EXPECT_FLOAT_EQ(app::Pitch, 0.12f + 0.03f);
  form.ApplySettings(app::Settings{});
}

TEST_F(FrameLoop, RightStickNeverMovesProtectedWindows) {
  core::DesktopMode = true;
  const platform::RECT r{100, 100, 500, 400};
  const FakeWindow protectedOnes[] = {{0, "ThunderRT6FormDC", "Tarvel Launcher", r},
                                      {0, "ThunderRT6FormDC", "Tarvel Wallpaper", r},
                                      {0, "Progman", "", r},
                                      {0, "Shell_TrayWnd", "", r},
                                      {0, "WorkerW", "", r}};
  // A second panel below the first: a window of the desktop session that the named checks,
  // which find the top one, do not find.
  const platform::HWND panel = desk.windows.Add({0, "Shell_TrayWnd", "", r});
  desk.shellWindows.state[panel].session = true;
  for (const auto& w : protectedOnes) desk.windows.Add(w);
  std::vector<platform::HWND> targets{desk.windows.desktop, 0x999, panel};  // and a vanished one
  for (const auto& w : protectedOnes)
    targets.push_back(desk.windows.FindWindowA(w.className.c_str(), w.title.c_str()));
  ASSERT_NE(desk.windows.FindWindowA("Shell_TrayWnd", ""), panel);
  RightStick(1, 1);
  for (platform::HWND t : targets) {
    core::DragTarget = t;
    for (bool back : {false, true}) {
      core::BackHeld = back;
      form.TMRPoll_Timer();
    }
  }
  EXPECT_TRUE(desk.windows.moves.empty());
}

TEST_F(FrameLoop, RightStickMovesWithinTheVirtualScreen) {
  core::DesktopMode = true;
  struct {
    platform::RECT start;
    double x, y;
    int nx, ny;
  } cases[] = {
      {{300, 300, 700, 600}, 1, 1, 312, 288},        // right and up
      {{1850, 1000, 2150, 1200}, 1, -1, 1820, 980},  // corner kept 100 inside right/bottom
      {{-250, -150, 50, 50}, -1, 1, -200, -100},     // 100 of the window kept inside
  };
  for (const auto& c : cases) {
    platform::HWND t = desk.windows.Add(FakeWindow{0, "Editor", "text", c.start});
    core::DragTarget = t;
    desk.windows.moves.clear();
    RightStick(c.x, c.y);
    form.TMRPoll_Timer();
    ASSERT_EQ(desk.windows.moves.size(), 1u);
    const auto& m = desk.windows.moves[0];
    EXPECT_EQ(m.x, c.nx);
    EXPECT_EQ(m.y, c.ny);
    EXPECT_EQ(m.cx, c.start.right - c.start.left);
    EXPECT_EQ(m.cy, c.start.bottom - c.start.top);
  }
}

TEST_F(FrameLoop, RightStickWithBackSizesOnlySizableWindowsAbove16Pixels) {
  core::DesktopMode = true;
  core::BackHeld = true;
  const platform::HWND sizable =
      desk.windows.Add(FakeWindow{0, "Editor", "a", {0, 0, 40, 40}, platform::WS_THICKFRAME});
  const platform::HWND fixed = desk.windows.Add(FakeWindow{0, "Dialog", "b", {0, 0, 400, 300}});
  RightStick(-1, 1);  // narrower by 12 and shorter by 12 per frame
  core::DragTarget = fixed;
  form.TMRPoll_Timer();
  EXPECT_TRUE(desk.windows.moves.empty());
  core::DragTarget = sizable;
  for (int i = 0; i < 5; ++i) form.TMRPoll_Timer();
  // 40 -> 28 -> 16 would be refused: one frame sized it.
  ASSERT_EQ(desk.windows.moves.size(), 1u);
  EXPECT_EQ(desk.windows.moves[0].cx, 28);
  EXPECT_EQ(desk.windows.moves[0].cy, 28);
}

TEST_F(FrameLoop, RightStickTurnsTheViewTheWayItIsPushedAlikeOnBothAxes) {
  // A full push moves a window 12 pixels a frame on the desktop (above); in the world the
  // same 12 pixels turn the view by 0.06 radians, sideways and up or down alike.
  struct Case {
    const char* what;
    double x, y;
    float right, up;  // how far the view turned towards its old right and up, in radians
  } cases[] = {
      {"right", 1, 0, 0.06f, 0},
      {"left", -1, 0, -0.06f, 0},
      {"up", 0, 1, 0, 0.06f},
      {"down", 0, -1, 0, -0.06f},
  };
  for (const Case& c : cases) {
    app::Yaw = 1;
    app::Pitch = 0;
    app::SinYaw = std::sin(1.0f), app::CosYaw = std::cos(1.0f);
    app::SinPitch = 0, app::CosPitch = 1;
    app::UpdateCamera();
    const dx9::Vec3 look = core::LookDir, right = core::RightDir, up = core::UpDir;
    RightStick(c.x, c.y);
    form.TMRPoll_Timer();
    app::UpdateCamera();
    EXPECT_NEAR(std::asin(dx9::Vec3Dot(core::LookDir, right)), c.right, 1e-5) << c.what;
    EXPECT_NEAR(std::asin(dx9::Vec3Dot(core::LookDir, up)), c.up, 1e-5) << c.what;
    EXPECT_GT(dx9::Vec3Dot(core::LookDir, look), 0.99f) << c.what;
  }
}

TEST_F(FrameLoop, YawWrapsOncePerFrameAndPitchIsClamped) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> drag(-5000, 5000);  // at most 3 radians a frame
  form.MouseLook = true;
  desk.pointer.position = form.LastCursor = {0, 0};
  for (int frame = 0; frame < 500; ++frame) {
    desk.pointer.position.x += drag(random);
    desk.pointer.position.y += drag(random);
    form.TMRPoll_Timer();
    ASSERT_GE(app::Yaw, 0.0f);
    ASSERT_LE(app::Yaw, 2 * 3.141593f);
    ASSERT_GE(app::Pitch, -1.55f);
    ASSERT_LE(app::Pitch, 1.55f);
    ASSERT_FLOAT_EQ(app::SinYaw, std::sin(app::Yaw));
  }
  // A drag to the right turns left; a drag down tilts up.
  app::Yaw = 1;
  app::Pitch = 0;
  desk.pointer.position.x += 100;
  desk.pointer.position.y += 100;
  form.TMRPoll_Timer();
  EXPECT_FLOAT_EQ(app::Yaw, 1 - 0.06f);
  EXPECT_FLOAT_EQ(app::Pitch, -0.06f);
}

TEST_F(FrameLoop, ForwardWinsOverBackAndLeftOverRight) {
  core::isconnected = false;  // the keyboard's table counts
  for (int key : {87, 83, 65, 68}) app::KeyState.Set(key, true);
  app::Airborne = false;
  app::WalkSpeed = 0.05f;
  form.TMRPoll_Timer();
  EXPECT_GT(app::WalkVel.z, 0);
  EXPECT_LT(app::WalkVel.x, 0);
  EXPECT_NEAR(app::WalkVel.x, -app::WalkVel.z, 1e-6);
  // The gamepad's table counts only while one is connected.
  for (int key : {87, 83, 65, 68}) app::KeyState.Set(key, false);
  app::PadKeyState.Set(83, true);
  form.TMRPoll_Timer();
  EXPECT_FLOAT_EQ(app::WalkVel.z, 0);
  core::isconnected = true;
  form.LThumbDead = true;
  form.PadBack = true;  // held by the emulation
  app::PadKeyState.Set(83, true);
  form.LThumbDead = false;
  form.LThumb = {0, -0.5};
  form.TMRPoll_Timer();
  EXPECT_LT(app::WalkVel.z, 0);
}

TEST_F(FrameLoop, AStallReplaysHalfASecondNotTheWholeStall) {
  app::StartClock(0);
  app::ClockNow = app::ClockSeconds();
  app::SimTime = app::ClockNow;
  desk.loop.Busy(20);
  int steps = app::RunSimulationSteps([] {});
  EXPECT_EQ(steps, 3);  // 5, 10, 15 ms are due; 20 ms is not yet past
  desk.loop.Busy(3000);
  steps = app::RunSimulationSteps([] {});
  EXPECT_GE(steps, 99);
  EXPECT_LE(steps, 100);
  EXPECT_LT(app::ClockNow - app::SimTime, 0.005);
}

TEST_F(FrameLoop, APausedWorldDoesNotSimulate) {
  app::StartClock(0);
  app::SimTime = app::ClockNow = app::ClockSeconds();
  const double before = app::SimTime;
  desk.loop.Busy(1000);
  form.TMRPoll_Timer();
  EXPECT_EQ(app::SimTime, before);
}

TEST(Clock, CountsAcrossAWrap) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t second = 1'000'000'000;
  EXPECT_DOUBLE_EQ(app::CountsToSeconds(100, 100 + second, second), 1.0);
  EXPECT_NEAR(app::CountsToSeconds(max - second / 2, min + second / 2, second), 1.0, 1e-9);
  EXPECT_NEAR(app::CountsToSeconds(max, min, second), 0.0, 1e-9);
}

TEST_F(FrameLoop, ResetInputStateReleasesEverythingAndHandsThePadToTheDesktop) {
  LeftStick(-0.9, 0.9);
  form.TMRPoll_Timer();
  ASSERT_EQ(PadKeys(), "WA");
  app::WalkVel = {1, 0, 1};
  form.RThumb = {0.5, 0.5};
  form.ResetInputState();
  EXPECT_EQ(PadKeys(), "");
  EXPECT_FALSE(form.PadForward || form.PadLeft);
  EXPECT_TRUE(core::DesktopMode);
  EXPECT_TRUE(form.LThumbDead && form.RThumbDead);
  EXPECT_EQ(form.LThumb.x, 0);
  EXPECT_EQ(form.RThumb.y, 0);
  EXPECT_EQ(app::WalkVel.x, 0);
  EXPECT_EQ(app::WalkVel.z, 0);
}

}  // namespace
