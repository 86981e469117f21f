// The whole program in this process (SDL's virtual pad exists only inside the process that
// made it) in a headless sway session, on the shipped world, with a window of the test's own
// in front: Y hands the pad to the desktop, the left stick moves the pointer over that window,
// A clicks it, the d-pad sends an arrow, a lightly pressed trigger scrolls it in whole notches
// (up for the left, down for the right), X asks it to close, and once the pad is unplugged no
// button or key stays down.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "render/device_setup.h"
#include "support/pad_driving.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/virtual_pad.h"
#include "support/wayland_recorder.h"
#include "support/wayland_session.h"
#include "support/world_home.h"

namespace {

using testsupport::kStateMs;
using testsupport::RecordedEvent;
using testsupport::RunLoopUntil;

TEST(GamepadInAWaylandSession, DrivesTheWindowInFront) {
  testsupport::WaylandSession session;
  ASSERT_TRUE(session.Ok());
  session.ExportToThisProcess();
  testsupport::WorldHome world("pad-wayland");

  testsupport::WaylandRecorder window(session, "window");
  ASSERT_TRUE(window.Ok());
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  app::MainForm().Show();

  testsupport::PumpOnLoop(&window);
  auto count = [&](RecordedEvent::Kind kind, std::uint32_t code, bool down) {
    return testsupport::CountEvents(window, kind, code, down);
  };
  auto press = [&](SDL_GameControllerButton button) { testsupport::PressPadButton(pad, button); };
  ASSERT_TRUE(RunLoopUntil(2 * kStateMs, [] { return core::isconnected; })) << "no pad";

  press(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return core::DesktopMode && !core::WorldActive; }))
      << "Y did not hand the pad to the desktop";
  const double xBefore = window.x;
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window.x > xBefore + 10; }))
      << "the left stick did not move the pointer";
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return count(RecordedEvent::Button, BTN_LEFT, true) >= 1 &&
           count(RecordedEvent::Button, BTN_LEFT, false) >= 1;
  })) << "A did not click";
  press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return count(RecordedEvent::Key, XKB_KEY_Up, true) >= 1 &&
           count(RecordedEvent::Key, XKB_KEY_Up, false) >= 1;
  })) << "the d-pad sent no arrow";
  EXPECT_EQ(count(RecordedEvent::Key, XKB_KEY_Up, true), 1);
  EXPECT_EQ(count(RecordedEvent::Key, XKB_KEY_Up, false), 1);

  // A light press: a fraction of a notch each tick, which must add up to whole notches; each
  // trigger is held until two notches have come.
  auto notches = [&] {
    std::vector<std::int32_t> steps;
    for (const RecordedEvent& e : window.Events())
      if (e.kind == RecordedEvent::Axis) steps.push_back(e.steps);
    return steps;
  };
  const struct {
    SDL_GameControllerAxis axis;
    std::int32_t notch;  // Wayland's vertical axis grows towards the user
    const char* name;
  } triggers[] = {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1, "left"},
                  {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1, "right"}};
  for (const auto& t : triggers) {
    pad.Trigger(t.axis, 100);
    EXPECT_TRUE(RunLoopUntil(kStateMs,
                             [&] {
                               const auto steps = notches();
                               return std::count(steps.begin(), steps.end(), t.notch) >= 2;
                             }))
        << "the " << t.name << " trigger did not scroll";
    pad.Trigger(t.axis, 0);
    EXPECT_TRUE(RunLoopUntil(kStateMs, [] {
      return input::PadState.Gamepad.bLeftTrigger == 0 &&
             input::PadState.Gamepad.bRightTrigger == 0;
    })) << "the trigger's release was not read";
  }
  // One notch up at a time for the left trigger, then one down at a time for the right.
  const std::vector<std::int32_t> steps = notches();
  const auto firstDown = std::find(steps.begin(), steps.end(), 1);
  EXPECT_GE(firstDown - steps.begin(), 2)
      << "the left trigger: " << ::testing::PrintToString(steps);
  EXPECT_TRUE(std::all_of(steps.begin(), firstDown, [](std::int32_t n) { return n == -1; }))
      << ::testing::PrintToString(steps);
  EXPECT_GE(steps.end() - firstDown, 2) << "the right trigger: " << ::testing::PrintToString(steps);
  EXPECT_TRUE(std::all_of(firstDown, steps.end(), [](std::int32_t n) { return n == 1; }))
      << ::testing::PrintToString(steps);

  press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window.CloseRequested(); }))
      << "X sent no close request";
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);  // held when the pad goes
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window.HeldButtons() == 1; }))
      << "A held holds no button";
  pad.Unplug();
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window.HeldButtons() == 0; }))
      << "a button stays down after the pad went";
  testsupport::PumpOnLoop(nullptr);
  EXPECT_EQ(window.HeldKeys(), 0);

  app::DiscardMainForm();
  render::ReleaseGraphics();
}

}  // namespace
