// The whole program in this process (SDL's virtual pad exists only inside the process that
// made it) in a GNOME session (GNOME Shell nested in Xvfb), on the shipped world, with a window
// of the test's own opened over it: Y hands the pad to the desktop, the left stick moves the
// pointer over the window, A clicks it, the d-pad sends an arrow, a trigger scrolls it, the
// right shoulder maximises it and gives it back its size, the right stick moves it through the
// window manager's keyboard move and with Back held sizes it, the left shoulder minimises it;
// X then leaves the world alone (it has the focus, and the close shortcut would end it), and
// asks the next window to close. The accessibility bus tells which program is in front: one
// that reads the pad itself gets no click, and the shell's overview freezes the pad's pointer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "platform/loop.h"
#include "platform/pointer.h"
#include "platform/shell_windows.h"
#include "platform/windows.h"
#include "render/device_setup.h"
#include "support/gnome_session.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/screen_picture.h"
#include "support/temp_folder.h"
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

bool Held() {
  return input::PadState.Gamepad.wButtons != 0;
}

// A button pressed and let go, each seen by the program's reading of the pad.
void Press(testsupport::VirtualPad& pad, SDL_GameControllerButton button) {
  pad.Button(button, true);
  EXPECT_TRUE(RunLoopUntil(kStateMs, &Held)) << "the press was not read";
  pad.Button(button, false);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !Held(); })) << "the release was not read";
}

std::string Title(platform::HWND hwnd) {
  char text[64] = {};
  platform::GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// Run by the test as a program of its own: a GTK window titled "padreader" (on the
// accessibility bus, as GTK programs are) whose program holds a game controller's node open
// (TARVEL_PAD_NODE), writing the number of clicks it was given to TARVEL_PAD_CLICKS.
int clicks = 0;
TEST(GnomePadReader, DISABLED_Run) {
  const int node = open(std::getenv("TARVEL_PAD_NODE"), O_RDONLY);
  ASSERT_GE(node, 0);
  unsetenv("NO_AT_BRIDGE");
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "padreader");
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(window, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     std::ofstream(std::getenv("TARVEL_PAD_CLICKS")) << ++clicks;
                     return FALSE;
                   }),
                   nullptr);
  std::ofstream(std::getenv("TARVEL_PAD_CLICKS")) << clicks;
  gtk_widget_show_all(window);
  gtk_main();
}

// The session, with new windows in the middle of the screen (where the tests put the
// pointer), the world shown in it and the pad plugged in.
class GamepadInAGnomeSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.Ok()) << session.Error();
    session.ExportToThisProcess();
    testsupport::Process centred(
        {"/usr/bin/gsettings", "set", "org.gnome.mutter", "center-new-windows", "true"});
    ASSERT_EQ(centred.Wait(kStateMs), 0);
    world = std::make_unique<testsupport::WorldHome>("pad-gnome");
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    app::MainForm().Show();
    ASSERT_TRUE(RunLoopUntil(2 * kStateMs, [] { return core::isconnected; })) << "no pad";
  }
  void TearDown() override {
    pumped = nullptr;
    app::DiscardMainForm();
    render::ReleaseGraphics();
    platform::UseDeviceFolders("", "");
  }

  testsupport::GnomeSession session;
  std::unique_ptr<testsupport::WorldHome> world;
  testsupport::VirtualPad pad;
};

TEST_F(GamepadInAGnomeSession, DrivesTheFocusedWindowWithTheSessionsShortcuts) {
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

  Press(pad, SDL_CONTROLLER_BUTTON_Y);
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
  Press(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return count(RecordedEvent::Button, BTN_LEFT, true) >= 1 &&
           count(RecordedEvent::Button, BTN_LEFT, false) >= 1;
  })) << "A did not click";
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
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
  Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window->Width() > width; }))
      << "the right shoulder did not maximise";
  Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window->Width() == width; }))
      << "the right shoulder did not give the size back";

  // The right stick moves the window (the shoulder made it the one the stick drives), and
  // with Back held sizes it; the window manager's keyboard move ends when the stick rests.
  const std::string shots = world->root + "/";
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
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !Held(); }));
  RunLoopUntil(1000, [] { return false; });
  EXPECT_TRUE(window->Focused()) << "the keyboard move or size did not end";

  Press(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return !window->Focused(); }))
      << "the left shoulder did not minimise";

  // The world has the focus now: X leaves it alone.
  Press(pad, SDL_CONTROLLER_BUTTON_X);
  RunLoopUntil(1000, [] { return false; });
  EXPECT_TRUE(app::MainForm().hWnd != 0) << "X closed the world";

  pumped = nullptr;
  window = std::make_unique<testsupport::WaylandRecorder>(session.Socket(), "next");
  ASSERT_TRUE(window->Ok());
  pumped = window.get();
  ASSERT_TRUE(RunLoopUntil(kStateMs, [&] { return window->Focused(); }));
  Press(pad, SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return window->CloseRequested(); }))
      << "X sent no close request";
  pumped = nullptr;
}

// The accessibility bus tells which program is in front: one that reads the pad itself
// comes to the front of the world, the pad is handed to the desktop and A clicks nothing
// there, where the user's mouse does; the shell's overview in front is a shell pop-up, over
// which the pad's pointer stays still.
TEST_F(GamepadInAGnomeSession, LeavesAProgramThatReadsThePadAndTheShellAlone) {
  ASSERT_TRUE(core::WorldActive && !core::DesktopMode);

  testsupport::TempFolder devices("tarvel-pad-devices");
  std::filesystem::create_directories(devices.Path() + "/dev/input");
  std::ofstream(devices.Path() + "/dev/input/js0") << "";
  platform::UseDeviceFolders(devices.Path() + "/dev", devices.Path() + "/sys");
  const std::string clicked = devices.Path() + "/clicks";
  testsupport::Process reader(
      {std::filesystem::read_symlink("/proc/self/exe"), "--gtest_also_run_disabled_tests",
       "--gtest_filter=GnomePadReader.DISABLED_Run"},
      {"TARVEL_PAD_NODE=" + devices.Path() + "/dev/input/js0", "TARVEL_PAD_CLICKS=" + clicked,
       "GDK_BACKEND=wayland"},
      devices.Path() + "/reader.err");
  auto readerClicks = [&] {
    std::ifstream given(clicked);
    int n = -1;
    given >> n;
    return n;
  };
  ASSERT_TRUE(RunLoopUntil(2 * kStateMs, [] {
    return Title(platform::GetForegroundWindow()) == "padreader";
  })) << "the pad reader's window was not reported in front";
  EXPECT_EQ(platform::GetWindowRole(platform::GetForegroundWindow()),
            platform::WindowRole::GamepadProgram);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return core::DesktopMode; }))
      << "the window coming to the front did not hand the pad to the desktop";
  testsupport::XClient user(session.XDisplay());
  user.MoveTo(platform::GetSystemMetrics(platform::SM_CXSCREEN) / 2,
              platform::GetSystemMetrics(platform::SM_CYSCREEN) / 2);
  Press(pad, SDL_CONTROLLER_BUTTON_A);
  RunLoopUntil(1000, [] { return false; });
  EXPECT_EQ(readerClicks(), 0) << "the pad reader was given a click";
  user.Click(1);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return readerClicks() > 0; }))
      << "the pad reader counts no clicks";

  // The shell's overview in front (the world's full-screen window hides the top bar and its
  // menus): a shell pop-up, over which the pad's pointer stays still.
  user.KeyTap("Super_L");
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] {
    return platform::GetWindowRole(platform::GetForegroundWindow()) ==
           platform::WindowRole::ShellPopup;
  })) << "the shell's overview was not reported in front";
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return core::PointerFrozen; }));
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  user.KeyTap("Escape");
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] {
    return Title(platform::GetForegroundWindow()) == "padreader";
  })) << "the overview's end was not reported";
}

}  // namespace
