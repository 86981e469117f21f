// The main form's input handlers on the fake desktop: the key hook's events write KeyState,
// the wheel walks for a time proportional to the roll, a foreground change hands the gamepad
// to the desktop and sends the world window to the bottom.
#include <gtest/gtest.h>

#include "app/key_tables.h"
#include "app/modMain.h"
#include "core/shared_state.h"
#include "fake_desktop.h"
#include "input/modEventHook.h"
#include "input/modWheel.h"
#include "platform/windows.h"

namespace {

using platform::FormKind;

class InputHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    desk.process.commandLine = "runas";
    app::Main();
    hwnd = desk.forms.HandleOf(FormKind::Main);
    ASSERT_NE(hwnd, 0u);
    // No frames: without a map the player would fall out of the world and end the program.
    app::MainForm().TMRPoll->Enabled(false);
    desk.loop.Advance(1300);  // past the release that runs once after the load
  }

  bool Forward() const { return app::KeyState[core::KeyForward]; }
  bool Back() const { return app::KeyState[core::KeyBack]; }
  void Roll(int delta) {
    platform::SendMessageA(hwnd, platform::WM_MOUSEWHEEL,
                           platform::MakeWheelWParam(delta, platform::MK_SHIFT), 0);
  }

  apptest::FakeDesktop desk;
  platform::HWND hwnd = 0;
};

TEST_F(InputHandlers, MovementKeysWriteKeyStateAndAutoRepeatSetsTheFlagAgain) {
  struct Case {
    std::uint32_t vk;
    std::int32_t binding;
  };
  for (Case c : {Case{'W', core::KeyForward}, Case{'A', core::KeyLeft}, Case{'S', core::KeyBack},
                 Case{'D', core::KeyRight}}) {
    desk.hooks.Key(c.vk, true);
    EXPECT_TRUE(app::KeyState[c.binding]) << c.vk;
    desk.hooks.Key(c.vk, true);
    EXPECT_TRUE(app::KeyState[c.binding]) << c.vk;
    desk.hooks.Key(c.vk, false);
    EXPECT_FALSE(app::KeyState[c.binding]) << c.vk;
  }
  desk.hooks.Key('W', true, /*altHeld=*/true);
  EXPECT_TRUE(Forward());
  desk.hooks.Key('W', false, true);
  EXPECT_FALSE(Forward());
}

// The wheel timer's next 10 ms tick takes up a roll and arms the release; a roll at T is held
// from at most T + 10 ms until 360 ms after its arming, between T + 360 and T + 370 ms.
TEST_F(InputHandlers, OneNotchAwayHoldsForward360msThenReleases) {
  Roll(120);
  desk.loop.Advance(10);
  EXPECT_TRUE(Forward());
  EXPECT_FALSE(Back());
  desk.loop.Advance(348);
  EXPECT_TRUE(Forward());
  desk.loop.Advance(12);
  EXPECT_FALSE(Forward());
  EXPECT_EQ(input::WheelDelta, 0);
  EXPECT_FALSE(app::MainForm().tmrWheel2->Enabled());
}

TEST_F(InputHandlers, OneNotchTowardsHoldsBack) {
  Roll(-120);
  desk.loop.Advance(10);
  EXPECT_TRUE(Back());
  EXPECT_FALSE(Forward());
  desk.loop.Advance(348);
  EXPECT_TRUE(Back());
  desk.loop.Advance(12);
  EXPECT_FALSE(Back());
}

TEST_F(InputHandlers, WithAGamepadTheDeltaWaitsUntilItDisconnects) {
  core::isconnected = true;
  Roll(120);
  desk.loop.Advance(500);
  EXPECT_FALSE(Forward());
  EXPECT_EQ(input::WheelDelta, 120);
  core::isconnected = false;
  desk.loop.Advance(10);
  EXPECT_TRUE(Forward());
}

TEST_F(InputHandlers, TheReleaseClearsForwardHeldOnTheKeyboard) {
  desk.hooks.Key('W', true);
  Roll(120);
  desk.loop.Advance(400);
  EXPECT_FALSE(Forward());
  desk.hooks.Key('W', true);  // the keyboard's next repeat holds it again
  EXPECT_TRUE(Forward());
}

TEST_F(InputHandlers, RollsDuringAWalkSwapOrKeepTheKeyButNeverRestartTheCountdown) {
  Roll(120);
  desk.loop.Advance(10);
  desk.loop.Advance(100);
  Roll(-360);
  desk.loop.Advance(10);
  EXPECT_TRUE(Back());
  EXPECT_FALSE(Forward());
  desk.loop.Advance(238);  // 358 ms after the first roll
  EXPECT_TRUE(Back());
  desk.loop.Advance(12);
  EXPECT_FALSE(Back());
  EXPECT_EQ(input::WheelDelta, 0);
}

TEST_F(InputHandlers, AForegroundChangeHandsTheGamepadToTheDesktopAndLowersTheWorld) {
  app::frmMain& form = app::MainForm();
  core::DesktopMode = false;
  form.PadForward = true;
  app::PadKeyState.Set(core::KeyForward, true);
  form.LThumbDead = false;
  form.LThumb = {0.5, 0.9};
  desk.windows.positions.clear();

  input::WinEventProc(0, 0x800B, 0x777, 0, 0, 0, 0);  // a window moved: nothing
  EXPECT_TRUE(desk.windows.positions.empty());
  EXPECT_FALSE(core::DesktopMode);

  desk.hooks.Foreground(0x777);
  EXPECT_TRUE(core::DesktopMode);
  EXPECT_FALSE(form.PadForward);
  EXPECT_FALSE(app::PadKeyState[core::KeyForward]);
  EXPECT_TRUE(form.LThumbDead);
  EXPECT_EQ(form.LThumb.y, 0.0);
  ASSERT_EQ(desk.windows.positions.size(), 1u);
  const auto& call = desk.windows.positions[0];
  EXPECT_EQ(call.hwnd, hwnd);
  EXPECT_EQ(call.insertAfter, platform::HWND_BOTTOM);
  EXPECT_EQ(call.flags, 0x0613u);
  EXPECT_EQ(call.x + call.y + call.cx + call.cy, 0);

  desk.hooks.Foreground(hwnd);  // the world window itself coming to the front counts too
  EXPECT_EQ(desk.windows.positions.size(), 2u);
}

TEST_F(InputHandlers, UnloadRemovesTheHooks) {
  EXPECT_TRUE(desk.hooks.KeysObserved());
  EXPECT_TRUE(desk.hooks.ForegroundObserved());
  EXPECT_NE(input::WinEventHookHandle(), 0u);
  app::MainForm().Unload();
  EXPECT_FALSE(desk.hooks.KeysObserved());
  EXPECT_FALSE(desk.hooks.ForegroundObserved());
  EXPECT_EQ(platform::GetWindowProc(hwnd), &platform::DefWindowProcA);
}

}  // namespace
