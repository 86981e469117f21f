// The whole program in this process (SDL's virtual pad exists only inside the process that
// made it) in a KDE Plasma session (KWin on a virtual output, this program named in its desktop
// entries as the install names the world), on the shipped world, with a window of the test's
// own opened over it: its coming to the front hands the pad to the desktop; after a click on
// the world the pad walks and turns the view there; Y hands the pad to the desktop with the
// keyboard going to the window (the world's surface held it), the left stick moves the pointer
// over the window, A clicks it, the d-pad sends an arrow, a trigger scrolls it, the right
// shoulder maximises it and gives it back its size, the right stick moves it and with Back
// held sizes it, X asks it to close, the left shoulder minimises it; and a program that reads
// the pad itself, in front, gets no click.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/frmMain.h"
#include "app/player.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "platform/pointer.h"
#include "platform/shell_windows.h"
#include "platform/windows.h"
#include "render/device_setup.h"
#include "support/kwin_session.h"
#include "support/pad_driving.h"
#include "support/process.h"
#include "support/read_all.h"
#include "support/run_loop.h"
#include "support/temp_folder.h"
#include "support/virtual_pad.h"
#include "support/wayland_recorder.h"
#include "support/world_home.h"

namespace {

using testsupport::kStateMs;
using testsupport::RecordedEvent;
using testsupport::RunLoopUntil;

std::string Title(platform::HWND hwnd) {
  char text[64] = {};
  platform::GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

platform::RECT Frame(platform::HWND hwnd) {
  platform::RECT r{};
  platform::GetWindowRect(hwnd, &r);
  return r;
}

// How many of the window's events are of the kind.
long Count(const testsupport::WaylandRecorder& window, RecordedEvent::Kind kind) {
  return std::count_if(window.Events().begin(), window.Events().end(),
                       [&](const RecordedEvent& e) { return e.kind == kind; });
}

// Run by the test as a program of its own: a window titled "padreader" whose program holds
// a game controller's node open (TARVEL_PAD_NODE), writing how many pointer motions and
// buttons it was given to TARVEL_PAD_EVENTS, until it is ended.
TEST(GamepadKde, DISABLED_PadReader) {
  const int node = open(std::getenv("TARVEL_PAD_NODE"), O_RDONLY);
  ASSERT_GE(node, 0);
  testsupport::WaylandRecorder window(std::getenv("WAYLAND_DISPLAY"), "padreader");
  ASSERT_TRUE(window.Ok());
  for (;;) {
    window.WaitFor(100, [] { return false; });
    std::ofstream(std::getenv("TARVEL_PAD_EVENTS"))
        << Count(window, RecordedEvent::Motion) << ' ' << Count(window, RecordedEvent::Button);
  }
}

TEST(GamepadKde, DrivesTheWindowInFrontAndLeavesAProgramThatReadsThePadAlone) {
  testsupport::KWinSession session;
  ASSERT_TRUE(session.Ok()) << session.Error();
  session.ExportToThisProcess();
  testsupport::WorldHome world("pad-kde");
  // A game controller's node, as the device folder the platform reads names it.
  testsupport::TempFolder devices("tarvel-pad-devices");
  std::filesystem::create_directories(devices.Path() + "/dev/input");
  std::ofstream(devices.Path() + "/dev/input/js0") << "";
  platform::UseDeviceFolders(devices.Path() + "/dev", devices.Path() + "/sys");

  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  app::MainForm().Show();
  // Opened over the world, as after a launch.
  testsupport::WaylandRecorder window(session.Socket(), "window");
  ASSERT_TRUE(window.Ok());

  testsupport::PumpOnLoop(&window);
  auto count = [&](RecordedEvent::Kind kind, std::uint32_t code, bool down) {
    return testsupport::CountEvents(window, kind, code, down);
  };
  auto press = [&](SDL_GameControllerButton button) { testsupport::PressPadButton(pad, button); };
  ASSERT_TRUE(RunLoopUntil(2 * kStateMs, [] { return core::isconnected; })) << "no pad";
  // The window comes to the front: the pad goes to the desktop by itself, the world runs on.
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return core::DesktopMode && core::WorldActive; }))
      << "the window's coming to the front did not hand the pad to the desktop";
  platform::HWND target = 0;
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] {
    target = platform::WindowFromPoint(platform::POINT{512, 384});
    return Title(target) == "window";
  })) << "the window is not listed";
  // A click on the world beside the window gives it the pad and the keyboard.
  platform::SetCursorPos(Frame(target).left / 2, Frame(target).top / 2);
  platform::mouse_event(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  platform::mouse_event(platform::MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] { return !core::DesktopMode && !window.Focused(); }))
      << "the click on the world did not give it the pad and the keyboard";
  // The pad walks and turns the view there.
  const dx9::Vec3 start = core::PlayerPos;
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed fully forward
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return std::hypot(core::PlayerPos.x - start.x, core::PlayerPos.z - start.z) > 1.0;
  })) << "the left stick did not walk";
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  const float yaw = app::Yaw;
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return app::Yaw != yaw; }))
      << "the right stick did not turn the view";
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return input::PadState.Gamepad.sThumbRX == 0; }));

  // Y hands the pad to the desktop: the world pauses and the window in front has the keyboard.
  press(SDL_CONTROLLER_BUTTON_Y);
  ASSERT_TRUE(RunLoopUntil(kStateMs, [] { return core::DesktopMode && !core::WorldActive; }))
      << "Y did not hand the pad to the desktop";
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return window.Focused() && platform::GetForegroundWindow() == target;
  })) << "the world kept the keyboard";
  platform::SetCursorPos((Frame(target).left + Frame(target).right) / 2,
                         (Frame(target).top + Frame(target).bottom) / 2);
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] { return window.HasPointer() && window.x > 0; }));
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
    return count(RecordedEvent::Key, XKB_KEY_Up, true) == 1 &&
           count(RecordedEvent::Key, XKB_KEY_Up, false) == 1;
  })) << "the d-pad sent no arrow";
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 100);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return std::count_if(window.Events().begin(), window.Events().end(), [](const auto& e) {
             return e.kind == RecordedEvent::Axis && e.value < 0;
           }) >= 2;
  })) << "the left trigger did not scroll up";
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return input::PadState.Gamepad.bLeftTrigger == 0; }));

  // The right shoulder maximises the window and gives it back its size.
  const int width = window.Width();
  press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return platform::IsZoomed(target); }))
      << "the right shoulder did not maximise";
  press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return !platform::IsZoomed(target); }));
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window.Width() == width; }));

  // The right stick moves the window, and with Back held sizes it.
  const platform::RECT before = Frame(target);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return Frame(target).left > before.left + 20; }))
      << "the right stick did not move the window";
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  EXPECT_EQ(Frame(target).right - Frame(target).left, before.right - before.left);
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window.Width() > width + 20; }))
      << "the right stick with Back did not size the window";
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, false);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return input::PadState.Gamepad.wButtons == 0; }));

  // Sizing left the pointer on the frame's corner: back over the window, as with the left stick.
  platform::SetCursorPos((Frame(target).left + Frame(target).right) / 2,
                         (Frame(target).top + Frame(target).bottom) / 2);
  press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window.CloseRequested(); }))
      << "X sent no close request";
  press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return platform::IsIconic(target); }))
      << "the left shoulder did not minimise";

  // A program that reads the pad itself, in front: the pointer reaches it, A clicks nothing.
  const std::string given = devices.Path() + "/given";
  testsupport::Process reader(
      {std::filesystem::read_symlink("/proc/self/exe"), "--gtest_also_run_disabled_tests",
       "--gtest_filter=GamepadKde.DISABLED_PadReader"},
      {"TARVEL_PAD_NODE=" + devices.Path() + "/dev/input/js0", "TARVEL_PAD_EVENTS=" + given,
       "WAYLAND_DISPLAY=" + session.Socket()},
      devices.Path() + "/reader.err");
  // In front as a click on it would bring it (KWin may leave a new window behind).
  platform::HWND readerWindow = 0;
  ASSERT_TRUE(RunLoopUntil(kStateMs,
                           [&] {
                             readerWindow = platform::WindowFromPoint(platform::POINT{512, 384});
                             return Title(readerWindow) == "padreader";
                           }))
      << "the pad reader's window is not listed: "
      << testsupport::ReadAll(devices.Path() + "/reader.err");
  platform::SetForegroundWindow(readerWindow);
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] {
    return platform::GetForegroundWindow() == readerWindow;
  })) << "the pad reader's window is not in front";
  EXPECT_EQ(platform::GetWindowRole(readerWindow), platform::WindowRole::GamepadProgram);
  platform::SetCursorPos((Frame(readerWindow).left + Frame(readerWindow).right) / 2,
                         (Frame(readerWindow).top + Frame(readerWindow).bottom) / 2);
  long motions = 0, clicks = -1;
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] {
    std::ifstream(given) >> motions >> clicks;
    return motions > 0;
  })) << "the pointer did not reach the pad reader's window";
  press(SDL_CONTROLLER_BUTTON_A);
  RunLoopUntil(1000, [] { return false; });
  std::ifstream(given) >> motions >> clicks;
  EXPECT_EQ(clicks, 0) << "the pad reader was given buttons";

  testsupport::PumpOnLoop(nullptr);
  app::DiscardMainForm();
  render::ReleaseGraphics();
  platform::UseDeviceFolders("", "");
}

}  // namespace
