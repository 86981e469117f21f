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

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "platform/loop.h"
#include "render/device_setup.h"
#include "support/timeline.h"
#include "support/virtual_pad.h"
#include "support/wayland_recorder.h"
#include "support/wayland_session.h"
#include "support/world_home.h"

namespace {

using testsupport::RecordedEvent;

// The test's window handles its events on the program's loop, as a client of its own would.
testsupport::WaylandRecorder* pumped = nullptr;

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

  auto count = [&](RecordedEvent::Kind kind, std::uint32_t code, bool down) {
    return std::count_if(window.Events().begin(), window.Events().end(), [&](const auto& e) {
      return e.kind == kind && e.code == code && e.down == down;
    });
  };
  pumped = &window;
  platform::AddLoopPump([] {
    if (pumped != nullptr) pumped->WaitFor(0, [] { return false; });
  });
  double xBefore = 0, xAfter = 0;
  std::size_t scrollMarks[3] = {0, 0, 0};  // events seen before each trigger and after both
  bool desktop = false;
  testsupport::RunTimeline({
      {3000, [&] { pad.Button(SDL_CONTROLLER_BUTTON_Y, true); }},
      {3500,
       [&] {
         pad.Button(SDL_CONTROLLER_BUTTON_Y, false);
         desktop = app::DesktopMode && !app::WorldActive;
         xBefore = window.x;
         pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
       }},
      {4500,
       [&] {
         pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
         xAfter = window.x;
       }},
      {5000, [&] { pad.Button(SDL_CONTROLLER_BUTTON_A, true); }},
      {5500, [&] { pad.Button(SDL_CONTROLLER_BUTTON_A, false); }},
      {6000, [&] { pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true); }},
      {6500, [&] { pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false); }},
      // A light press: a fraction of a notch each tick, which must add up to whole notches.
      {7000,
       [&] {
         scrollMarks[0] = window.Events().size();
         pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 100);
       }},
      {8500,
       [&] {
         pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
         scrollMarks[1] = window.Events().size();
         pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 100);
       }},
      {10000,
       [&] {
         pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
         scrollMarks[2] = window.Events().size();
       }},
      {10500, [&] { pad.Button(SDL_CONTROLLER_BUTTON_X, true); }},
      {11000,
       [&] {
         pad.Button(SDL_CONTROLLER_BUTTON_X, false);
         pad.Button(SDL_CONTROLLER_BUTTON_A, true);  // held when the pad goes
       }},
      {11500, [&] { pad.Unplug(); }},
      {12500, [] {}},
  });
  pumped = nullptr;
  window.WaitFor(2000, [&] { return window.CloseRequested() && window.HeldButtons() == 0; });

  EXPECT_TRUE(desktop) << "Y did not hand the pad to the desktop";
  EXPECT_GT(xAfter, xBefore + 10) << "the left stick did not move the pointer";
  EXPECT_GE(count(RecordedEvent::Button, BTN_LEFT, true), 1);
  EXPECT_GE(count(RecordedEvent::Button, BTN_LEFT, false), 1);
  EXPECT_EQ(count(RecordedEvent::Key, XKB_KEY_Up, true), 1);
  EXPECT_EQ(count(RecordedEvent::Key, XKB_KEY_Up, false), 1);
  // Each trigger's wheel steps, one notch at a time.
  for (const int t : {0, 1}) {
    const auto first = window.Events().begin() + static_cast<std::ptrdiff_t>(scrollMarks[t]);
    const auto last = window.Events().begin() + static_cast<std::ptrdiff_t>(scrollMarks[t + 1]);
    const int towards = t == 0 ? -1 : 1;  // Wayland's vertical axis grows towards the user
    const auto notches = std::count_if(
        first, last, [](const RecordedEvent& e) { return e.kind == RecordedEvent::Axis; });
    EXPECT_GE(notches, 2) << (t == 0 ? "left" : "right") << " trigger did not scroll";
    for (auto e = first; e != last; ++e) {
      if (e->kind == RecordedEvent::Axis) {
        EXPECT_EQ(e->steps, towards) << (t == 0 ? "left" : "right") << " trigger";
      }
    }
  }
  EXPECT_TRUE(window.CloseRequested()) << "X sent no close request";
  EXPECT_EQ(window.HeldButtons(), 0);
  EXPECT_EQ(window.HeldKeys(), 0);

  app::DiscardMainForm();
  render::ReleaseGraphics();
}

}  // namespace
