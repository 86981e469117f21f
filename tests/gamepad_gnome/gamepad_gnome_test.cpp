// The whole program in this process (SDL's virtual pad exists only inside the process that
// made it) in a GNOME session (GNOME Shell nested in Xvfb), on the shipped world, with a window
// of the test's own opened over it: Y hands the pad to the desktop, the left stick moves the
// pointer over the window, A clicks it, the d-pad sends an arrow, a trigger scrolls it, the
// right shoulder maximises it and gives it back its size, the right stick moves it through the
// window manager's keyboard move and with Back held sizes it, the left shoulder minimises it;
// X then leaves the world alone (it has the focus, and the close shortcut would end it), and
// asks the next window to close.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <memory>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "platform/loop.h"
#include "platform/pointer.h"
#include "platform/windows.h"
#include "render/device_setup.h"
#include "support/gnome_session.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/screen_picture.h"
#include "support/virtual_pad.h"
#include "support/wayland_recorder.h"
#include "support/world_home.h"
#include "support/xclient.h"

namespace {

using testsupport::kStateMs;
using testsupport::RecordedEvent;
using testsupport::RunLoopUntil;

testsupport::WaylandRecorder* pumped = nullptr;

// The left edge of the recorder's grey on the screen (its first column with a long grey run
// at the screen's middle height), -1 where none shows.
int GreyLeft(const testsupport::GnomeSession& session, const std::string& png) {
  const testsupport::ScreenPicture shot = testsupport::Shot(session.XDisplay(), png);
  for (int x = 0; x + 40 < shot.w; ++x) {
    int run = 0;
    while (run < 40 && shot.Pixel(x + run, shot.h / 2) == 0x808080) ++run;
    if (run == 40) return x;
  }
  return -1;
}

TEST(GamepadInAGnomeSession, DrivesTheFocusedWindowWithTheSessionsShortcuts) {
  testsupport::GnomeSession session;
  ASSERT_TRUE(session.Ok()) << session.Error();
  session.ExportToThisProcess();
  // New windows open in the middle of the screen, where the test puts the pointer.
  testsupport::Process centred(
      {"/usr/bin/gsettings", "set", "org.gnome.mutter", "center-new-windows", "true"});
  ASSERT_EQ(centred.Wait(kStateMs), 0);
  testsupport::WorldHome world("pad-gnome");
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  app::MainForm().Show();
  ASSERT_TRUE(RunLoopUntil(2 * kStateMs, [] { return core::isconnected; })) << "no pad";

  auto window = std::make_unique<testsupport::WaylandRecorder>(session.Socket(), "window");
  ASSERT_TRUE(window->Ok());
  pumped = window.get();
  platform::AddLoopPump([] {
    if (pumped != nullptr) pumped->WaitFor(0, [] { return false; });
  });
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] { return window->Focused(); }));
  auto count = [&](RecordedEvent::Kind kind, std::uint32_t code, bool down) {
    return std::count_if(window->Events().begin(), window->Events().end(), [&](const auto& e) {
      return e.kind == kind && e.code == code && e.down == down;
    });
  };
  auto held = [] { return input::PadState.Gamepad.wButtons != 0; };
  auto press = [&](SDL_GameControllerButton button) {
    pad.Button(button, true);
    EXPECT_TRUE(RunLoopUntil(kStateMs, held)) << "the press was not read";
    pad.Button(button, false);
    EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return !held(); })) << "the release was not read";
  };

  press(SDL_CONTROLLER_BUTTON_Y);
  ASSERT_TRUE(RunLoopUntil(kStateMs, [] { return core::DesktopMode && !core::WorldActive; }))
      << "Y did not hand the pad to the desktop";
  EXPECT_TRUE(window->Focused()) << "the window lost the focus";
  // The pointer is wherever the session left it, over the world (a click there would take the
  // world back): the user's mouse puts it over the window in the middle first.
  testsupport::XClient(session.XDisplay())
      .MoveTo(platform::GetSystemMetrics(platform::SM_CXSCREEN) / 2,
              platform::GetSystemMetrics(platform::SM_CYSCREEN) / 2);
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] { return window->HasPointer() && window->x > 0; }))
      << "the pointer did not come over the window";
  const double xBefore = window->x;
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window->x > xBefore + 10; }))
      << "the left stick did not move the pointer";
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return count(RecordedEvent::Button, BTN_LEFT, true) >= 1 &&
           count(RecordedEvent::Button, BTN_LEFT, false) >= 1;
  })) << "A did not click";
  press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return count(RecordedEvent::Key, XKB_KEY_Up, true) == 1 &&
           count(RecordedEvent::Key, XKB_KEY_Up, false) == 1;
  })) << "the d-pad sent no arrow";
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 100);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return std::count_if(window->Events().begin(), window->Events().end(), [](const auto& e) {
             return e.kind == RecordedEvent::Axis && e.steps < 0;
           }) >= 2;
  })) << "the left trigger did not scroll up";
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return input::PadState.Gamepad.bLeftTrigger == 0; }));

  const int width = window->Width();
  press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window->Width() > width; }))
      << "the right shoulder did not maximise";
  press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window->Width() == width; }))
      << "the right shoulder did not give the size back";

  // The right stick moves the window (the shoulder made it the one the stick drives), and
  // with Back held sizes it; the window manager's keyboard move ends when the stick rests.
  const std::string shots = world.root + "/";
  const int left = GreyLeft(session, shots + "before-move.png");
  ASSERT_GE(left, 0) << "the window does not show";
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return GreyLeft(session, shots + "moved.png") > left + 20;
  })) << "the right stick did not move the window";
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  RunLoopUntil(1000, [] { return false; });
  EXPECT_EQ(window->Width(), width);
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window->Width() > width + 20; }))
      << "the right stick with Back did not size the window";
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, false);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return !held(); }));
  RunLoopUntil(1000, [] { return false; });
  EXPECT_TRUE(window->Focused()) << "the keyboard move or size did not end";

  press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return !window->Focused(); }))
      << "the left shoulder did not minimise";

  // The world has the focus now: X leaves it alone.
  press(SDL_CONTROLLER_BUTTON_X);
  RunLoopUntil(1000, [] { return false; });
  EXPECT_TRUE(app::MainForm().hWnd != 0) << "X closed the world";

  pumped = nullptr;
  window = std::make_unique<testsupport::WaylandRecorder>(session.Socket(), "next");
  ASSERT_TRUE(window->Ok());
  pumped = window.get();
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] { return window->Focused(); }));
  press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window->CloseRequested(); }))
      << "X sent no close request";

  pumped = nullptr;
  app::DiscardMainForm();
  render::ReleaseGraphics();
}

}  // namespace
