// The main form's handlers of the gamepad's events on the fake desktop and the fake gamepad:
// connection trades the keyboard hook for the pad, stick and trigger values reach the state
// the frame loop reads, Back is held, a stick coming alive in the world centres the pointer,
// the battery poll's low-battery notice, and the session's notice at the first hand-over to the
// desktop.
#include <gtest/gtest.h>

#include "app/frmMain.h"
#include "app/modMain.h"
#include "core/shared_state.h"
#include "fake_desktop.h"
#include "input/clsXInput.h"

namespace {

class GamepadHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    desk.process.commandLine = "runas";
    app::Main();
    ASSERT_TRUE(app::MainForm().Loaded());
    ASSERT_TRUE(hooks.KeysObserved());  // no pad yet: the keyboard hook is in
  }

  // One poll of the gamepad (and whatever else falls due in that millisecond).
  void Poll() { desk.loop.Advance(10); }  // one 10 ms poll

  apptest::FakeDesktop desk;
  platform::fake::FakeHooks& hooks = desk.hooks;
  platform::fake::FakeGamepad& pad = desk.gamepad;
};

TEST_F(GamepadHandlers, ConnectionTradesTheKeyboardHookForThePad) {
  pad.stateResult = platform::ERROR_SUCCESS;
  Poll();
  EXPECT_TRUE(core::isconnected);
  EXPECT_FALSE(hooks.KeysObserved());
  pad.stateResult = platform::ERROR_DEVICE_NOT_CONNECTED;
  Poll();
  EXPECT_FALSE(core::isconnected);
  EXPECT_TRUE(hooks.KeysObserved());
  pad.stateResult = platform::ERROR_SUCCESS;
  Poll();
  EXPECT_TRUE(core::isconnected);
  EXPECT_FALSE(hooks.KeysObserved());
}

TEST_F(GamepadHandlers, SticksTriggersAndBack) {
  app::frmMain& form = app::MainForm();
  pad.stateResult = platform::ERROR_SUCCESS;
  pad.state.Gamepad.sThumbLX = 32767;
  pad.state.Gamepad.sThumbLY = -16384;
  pad.state.Gamepad.sThumbRX = -32768;
  pad.state.Gamepad.bLeftTrigger = 200;
  pad.state.Gamepad.wButtons = platform::XINPUT_GAMEPAD_BACK;
  Poll();
  EXPECT_DOUBLE_EQ(form.LThumb.x, 1.0);
  EXPECT_DOUBLE_EQ(form.LThumb.y, -16384.0 / 32767);
  EXPECT_DOUBLE_EQ(form.RThumb.x, -32768.0 / 32767);
  EXPECT_EQ(input::PadState.Gamepad.bLeftTrigger, 200);
  EXPECT_TRUE(core::BackHeld);
  pad.state.Gamepad.wButtons = 0;
  Poll();
  EXPECT_FALSE(core::BackHeld);
}

TEST_F(GamepadHandlers, AStickComingAliveInTheWorldCentresThePointer) {
  app::frmMain& form = app::MainForm();
  ASSERT_FALSE(core::DesktopMode);
  pad.stateResult = platform::ERROR_SUCCESS;
  pad.state.Gamepad.sThumbRX = 100;  // into the dead zone: the stick is at rest
  Poll();
  EXPECT_TRUE(form.RThumbDead);
  desk.pointer.position = {5, 5};
  pad.state.Gamepad.sThumbRX = 20000;
  Poll();
  EXPECT_FALSE(form.RThumbDead);
  EXPECT_EQ(desk.pointer.position, (platform::POINT{core::ScreenCentre.x, core::ScreenCentre.y}));
  // In desktop mode the pointer stays where it is (the right stick drags windows there).
  core::DesktopMode = true;
  pad.state.Gamepad.sThumbRX = 100;
  Poll();
  EXPECT_TRUE(form.RThumbDead);
  desk.pointer.position = {5, 5};
  pad.state.Gamepad.sThumbRX = -20000;
  Poll();
  EXPECT_FALSE(form.RThumbDead);
  EXPECT_EQ(desk.pointer.position, (platform::POINT{5, 5}));
}

TEST_F(GamepadHandlers, TriggerScrollingOnTheDesktopStopsWhileAStickMoves) {
  pad.stateResult = platform::ERROR_SUCCESS;
  core::DesktopMode = true;
  struct Case {
    const char* what;
    short lx, rx;
    bool scrolls;
  } cases[] = {
      {"both sticks at rest", 0, 0, true},
      {"the left stick pushed", 20000, 0, false},
      {"the right stick pushed", 0, 20000, false},
  };
  for (const Case& c : cases) {
    pad.state.Gamepad.bLeftTrigger = 255;
    pad.state.Gamepad.sThumbLX = c.lx;
    pad.state.Gamepad.sThumbRX = c.rx;
    Poll();  // the stick's state arrives
    core::SimulateInput = true;
    desk.pointer.events.clear();
    Poll();
    int wheel = 0;
    for (const auto& e : desk.pointer.events) wheel += e.flags == platform::MOUSEEVENTF_WHEEL;
    EXPECT_EQ(wheel > 0, c.scrolls) << c.what;
  }
  pad.state = {};
}

TEST_F(GamepadHandlers, LowBatteryShowsOnTheConsole) {
  app::frmMain& form = app::MainForm();
  core::WorldActive = false;  // the world paused: the message does not fade meanwhile
  pad.batteryResult = platform::ERROR_SUCCESS;
  pad.battery = {platform::BATTERY_TYPE_ALKALINE, platform::BATTERY_LEVEL_MEDIUM};
  desk.loop.Advance(10000);
  EXPECT_EQ(form.consoleClass->MessageTimer(), 0);
  pad.battery.BatteryLevel = platform::BATTERY_LEVEL_LOW;
  desk.loop.Advance(10000);
  EXPECT_EQ(form.consoleClass->MessageTimer(), entities::clsConsole::kMessageSteps);
}

TEST_F(GamepadHandlers, StartFiresTheContextMenuShotOnlyInTheWorld) {
  pad.stateResult = platform::ERROR_SUCCESS;
  core::RightClickPending = false;
  core::DesktopMode = true;
  pad.state.Gamepad.wButtons = platform::XINPUT_GAMEPAD_START;
  Poll();
  pad.state.Gamepad.wButtons = 0;
  Poll();
  EXPECT_FALSE(core::RightClickPending);
  core::DesktopMode = false;
  core::WorldActive = true;
  pad.state.Gamepad.wButtons = platform::XINPUT_GAMEPAD_START;
  Poll();
  EXPECT_TRUE(core::WorldActive);  // the shot goes on release
  pad.state.Gamepad.wButtons = 0;
  Poll();
  // The context-menu shot went off: its handler took the flag and paused the world.
  EXPECT_FALSE(core::RightClickPending);
  EXPECT_FALSE(core::WorldActive);
}

// A session without desktop control says so on the console when Y first hands the pad to the
// desktop, not at the start and not at later hand-overs.
TEST(GamepadHandOver, TheFirstSaysWhenTheSessionGivesNoDesktopControl) {
  apptest::FakeDesktop desk;
  desk.session.desktopControlNotice = "No desktop control";
  input::PadState = {};
  desk.process.commandLine = "runas";
  app::Main();
  ASSERT_TRUE(app::MainForm().Loaded());
  entities::clsConsole& console = *app::MainForm().consoleClass;
  desk.gamepad.stateResult = platform::ERROR_SUCCESS;
  auto pressY = [&] {
    desk.gamepad.state.Gamepad.wButtons = platform::XINPUT_GAMEPAD_Y;
    desk.loop.Advance(10);
    desk.gamepad.state.Gamepad.wButtons = 0;
    desk.loop.Advance(10);
  };
  desk.loop.Advance(10);
  ASSERT_TRUE(core::WorldActive);
  EXPECT_EQ(console.MessageTimer(), 0) << "said at the start";

  pressY();
  ASSERT_FALSE(core::WorldActive);
  EXPECT_EQ(console.MessageTimer(), entities::clsConsole::kMessageSteps);

  pressY();  // back in the world, where the message fades
  ASSERT_TRUE(core::WorldActive);
  for (int ms = 0; ms < 60000 && console.MessageTimer() != 0; ms += 100) desk.loop.Advance(100);
  ASSERT_EQ(console.MessageTimer(), 0);
  pressY();
  ASSERT_FALSE(core::WorldActive);
  EXPECT_EQ(console.MessageTimer(), 0) << "said again";
}

}  // namespace
