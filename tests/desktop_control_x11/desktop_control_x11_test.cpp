// The gamepad's desktop actions on a real X server with openbox and the real platform: what
// other clients receive (simulated clicks and keys from the XTest device, close requests),
// Back+X as root (the close request, never the end of a program), windows maximised and
// minimised, the pointer's exact step, and the roles of windows of the shell's types and of
// programs that read a gamepad.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (None, Bool) clash with GoogleTest's names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/shared_state.h"
#include "desktop/modShellWatch.h"
#include "input/clsXInput.h"
#include "input/modInputSimulation.h"
#include "platform/pointer.h"
#include "platform/shell_windows.h"
#include "platform/windows.h"
#include "support/process.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

using testsupport::WaitUntil;

using testsupport::kStateMs;

std::unique_ptr<testsupport::XServer> server;

void Settle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

class DesktopControlX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::XServer>(true);
    if (server->Ok()) server->Export();
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server->Ok());
    client = std::make_unique<testsupport::XClient>(server->Display());
    ASSERT_TRUE(client->Ok());
    dpy = client->Raw();
    int event = 0, error = 0;
    ASSERT_TRUE(XQueryExtension(dpy, "XInputExtension", &xiOpcode, &event, &error));
    platform::ForgetWindowRoles();  // the ids of the last test's windows come again
    core::SimulateInput = true;
    core::PointerFrozen = false;
    core::DesktopMode = true;
    core::BackHeld = false;
    core::DragTarget = 0;
    input::ControlHost = {};
    input::SimLeftDown = false;
  }
  void TearDown() override {
    for (Window w : made) XDestroyWindow(dpy, w);
    XSync(dpy, False);
    client.reset();
    Settle();
  }

  // A mapped client window with WM_DELETE_WINDOW, optionally of a window type and transient
  // for another window; its button and key events are selected through XInput2.
  Window Make(const char* cls, const char* title, const char* type = nullptr,
              Window transientFor = 0, bool fixedSize = false) {
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 200, 200, 300, 200, 0, 0, 0xFFFFFF);
    XStoreName(dpy, w, title);
    XClassHint hint{const_cast<char*>(cls), const_cast<char*>(cls)};
    XSetClassHint(dpy, w, &hint);
    Atom del = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, w, &del, 1);
    if (type != nullptr) {
      Atom t = XInternAtom(dpy, type, False);
      XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&t), 1);
    }
    if (transientFor != 0) XSetTransientForHint(dpy, w, transientFor);
    if (fixedSize) {
      XSizeHints size{};
      size.flags = PMinSize | PMaxSize;
      size.min_width = size.max_width = 300;
      size.min_height = size.max_height = 200;
      XSetWMNormalHints(dpy, w, &size);
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_ButtonPress);
    XISetMask(bits, XI_ButtonRelease);
    XISetMask(bits, XI_KeyPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(dpy, w, &mask, 1);
    XMapWindow(dpy, w);
    XSync(dpy, False);
    made.push_back(w);
    WaitUntil(kStateMs, [&] { return !client->AtomList(w, "_NET_WM_ALLOWED_ACTIONS").empty(); });
    return w;
  }

  void Activate(Window w) {
    testsupport::SendRootMessage(dpy, w, "_NET_ACTIVE_WINDOW", 2);
    XSync(dpy, False);
    ASSERT_TRUE(WaitUntil(kStateMs, [&] { return platform::GetForegroundWindow() == w; }));
  }

  void PointAt(Window w) {
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(client->Geometry(w, x, y, width, height));
    client->MoveTo(x + width / 2, y + height / 2);
  }

  struct Seen {
    int type = 0;    // XI_ButtonPress, ...
    int detail = 0;  // button or key code
    bool simulated = false;
    Window window = 0;
  };
  // The XInput2 device events that reached our windows within timeoutMs (for what must not
  // come, or to drop what came before).
  std::vector<Seen> Events(int timeoutMs) { return Collect(timeoutMs, SIZE_MAX); }
  // The first count events that reach our windows, or fewer when no more came in kStateMs.
  std::vector<Seen> EventsUntil(std::size_t count) { return Collect(kStateMs, count); }

  std::vector<Seen> Collect(int timeoutMs, std::size_t count) {
    std::vector<Seen> out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
      while (out.size() < count && XPending(dpy) > 0) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == ClientMessage) closes.push_back(e.xclient.window);
        if (e.type != GenericEvent || e.xcookie.extension != xiOpcode ||
            !XGetEventData(dpy, &e.xcookie))
          continue;
        const auto* d = static_cast<const XIDeviceEvent*>(e.xcookie.data);
        int devices = 0;
        XIDeviceInfo* info = XIQueryDevice(dpy, d->sourceid, &devices);
        const bool xtest = info != nullptr && std::strstr(info->name, "XTEST") != nullptr;
        if (info != nullptr) XIFreeDeviceInfo(info);
        out.push_back({e.xcookie.evtype, d->detail, xtest, d->event});
        XFreeEventData(dpy, &e.xcookie);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out;
  }

  std::unique_ptr<testsupport::XClient> client;
  Display* dpy = nullptr;
  int xiOpcode = 0;
  std::vector<Window> made;
  std::vector<Window> closes;
};

// This test program run again with DUMMY_TITLE set is a program of its own with one window
// of that title, holding the file DUMMY_HOLD open when given (a gamepad node).
[[noreturn]] void RunDummy(const char* title, const char* heldFile) {
  const int fd = heldFile != nullptr ? open(heldFile, O_RDONLY) : -1;
  static_cast<void>(fd);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) _exit(1);
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 300, 300, 200, 150, 0, 0, 0xFFFFFF);
  XStoreName(d, w, title);
  XClassHint hint{const_cast<char*>("Dummy"), const_cast<char*>("Dummy")};
  XSetClassHint(d, w, &hint);
  // As toolkits do: its pid, its host and the close request it ends at (with status 3).
  long pid = getpid();
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  XChangeProperty(d, w, XInternAtom(d, "WM_CLIENT_MACHINE", False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<unsigned char*>(host), static_cast<int>(strlen(host)));
  Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &del, 1);
  XMapWindow(d, w);
  XSync(d, False);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == del) _exit(3);
  }
}
const bool kIsDummy = [] {
  if (const char* title = getenv("DUMMY_TITLE")) RunDummy(title, getenv("DUMMY_HOLD"));
  return false;
}();

// Starts the dummy program; it is killed when the handle goes.
std::unique_ptr<testsupport::Process> StartDummy(const std::string& title,
                                                 const std::string& heldFile) {
  std::vector<std::string> env{"DUMMY_TITLE=" + title};
  if (!heldFile.empty()) env.push_back("DUMMY_HOLD=" + heldFile);
  return std::make_unique<testsupport::Process>(std::vector<std::string>{"/proc/self/exe"}, env);
}

TEST_F(DesktopControlX11, PrimaryPressIsASimulatedLeftButton) {
  Window w = Make("Editor", "notes");
  Activate(w);
  PointAt(w);
  Events(100);
  input::PadPrimaryRelease();  // nothing outstanding: nothing sent
  EXPECT_TRUE(Events(200).empty());
  input::PadPrimaryPress();
  auto seen = EventsUntil(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, XI_ButtonPress);
  EXPECT_EQ(seen[0].detail, 1);
  EXPECT_TRUE(seen[0].simulated);
  input::PadPrimaryRelease();
  seen = EventsUntil(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, XI_ButtonRelease);
}

// A fake device folder and device model: a joystick node, two hidraw nodes (a gamepad's and a
// keyboard's report descriptor), the user-space HID node and a plain file.
class DeviceFolders {
 public:
  DeviceFolders() {
    Write("dev/input/js0", "");
    Write("dev/hidraw0", "");
    Write("dev/hidraw1", "");
    Write("dev/uhid", "");
    Write("dev/null", "");
    // Usage Page (Generic Desktop), Logical Minimum, Usage (Game Pad), Collection (Application)
    Write("sys/class/hidraw/hidraw0/device/report_descriptor",
          std::string("\x05\x01\x15\x00\x09\x05\xa1\x01\xc0", 9));
    // Usage Page (Generic Desktop), Usage (Keyboard), Collection (Application)
    Write("sys/class/hidraw/hidraw1/device/report_descriptor",
          std::string("\x05\x01\x09\x06\xa1\x01\xc0", 7));
    platform::UseDeviceFolders(root + "/dev", root + "/sys");
  }
  ~DeviceFolders() {
    platform::UseDeviceFolders("", "");
    std::filesystem::remove_all(root);
  }
  std::string Path(const std::string& relative) const { return root + "/" + relative; }

 private:
  void Write(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << bytes;
  }
  std::string root = std::filesystem::temp_directory_path() / ("pads" + std::to_string(getpid()));
};

TEST_F(DesktopControlX11, ProgramsHoldingAGamepadNodeCountAsReadingTheGamepad) {
  DeviceFolders devices;
  const struct {
    const char* file;
    platform::WindowRole role;
  } cases[] = {
      {"dev/input/js0", platform::WindowRole::GamepadProgram},
      {"dev/hidraw0", platform::WindowRole::GamepadProgram},
      {"dev/uhid", platform::WindowRole::GamepadProgram},
      {"dev/hidraw1", platform::WindowRole::Ordinary},  // a keyboard's
      {"dev/null", platform::WindowRole::Ordinary},
  };
  // All run at once: an ended program's window ids come again to the next one.
  std::vector<std::unique_ptr<testsupport::Process>> programs;
  for (const auto& c : cases) programs.push_back(StartDummy(c.file, devices.Path(c.file)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Window w = client->WaitForWindow("Dummy", c.file, kStateMs);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(platform::GetWindowRole(w), c.role);
  }
}

TEST_F(DesktopControlX11, GamepadProgramInFrontGetsNoSimulatedInput) {
  DeviceFolders devices;
  auto game = StartDummy("game", devices.Path("dev/input/js0"));
  Window w = client->WaitForWindow("Dummy", "game", kStateMs);
  ASSERT_NE(w, 0u);
  Activate(w);
  EXPECT_EQ(platform::GetWindowRole(w), platform::WindowRole::GamepadProgram);
  PointAt(w);
  Window watcher = Make("Watcher", "watcher");  // sees nothing: the pointer is over the game
  // openbox focuses the new window a little after it maps; the game must be in front after it.
  WaitUntil(kStateMs, [&] { return platform::GetForegroundWindow() == watcher; });
  Activate(w);
  core::BackHeld = true;
  input::PadPrimaryPress();
  EXPECT_FALSE(input::SimLeftDown);
  EXPECT_FALSE(core::SimulateInput);
  EXPECT_FALSE(core::BackHeld);
}

TEST_F(DesktopControlX11, ShellPopupInFrontGetsTheMenuKeyForStart) {
  Window panel = Make("Panel", "panel", "_NET_WM_WINDOW_TYPE_DOCK");
  Window popup = Make("Panel", "menu", "_NET_WM_WINDOW_TYPE_POPUP_MENU", panel);
  Activate(popup);
  EXPECT_EQ(platform::GetWindowRole(popup), platform::WindowRole::ShellPopup);
  PointAt(popup);
  Events(100);
  input::PadSecondaryClick();
  auto seen = EventsUntil(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, XI_KeyPress);
  EXPECT_EQ(XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(seen[0].detail), 0, 0), XK_Menu);
  EXPECT_TRUE(core::PointerFrozen);
}

TEST_F(DesktopControlX11, RolesOfTheShellsTypes) {
  struct Case {
    const char* type;
    const char* title;
    platform::WindowRole role;
  } cases[] = {
      {nullptr, "plain", platform::WindowRole::Ordinary},
      {"_NET_WM_WINDOW_TYPE_NOTIFICATION", "new mail", platform::WindowRole::ShellPopup},
      {"_NET_WM_WINDOW_TYPE_POPUP_MENU", "menu", platform::WindowRole::ShellPopup},
      {"_NET_WM_WINDOW_TYPE_NOTIFICATION", "Volume 40%", platform::WindowRole::VolumeDisplay},
      {"_NET_WM_WINDOW_TYPE_COMBO", "choices", platform::WindowRole::ShellPopup},
      {"_NET_WM_WINDOW_TYPE_DIALOG", "panel preferences", platform::WindowRole::Ordinary},
  };
  Window panel = Make("Panel", "panel", "_NET_WM_WINDOW_TYPE_DOCK");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The panel's dialog (its preferences) is an ordinary window, not a pop-up.
    const bool panelDialog = std::string(c.title) == "panel preferences";
    Window w = Make("Shell", c.title, c.type, panelDialog ? panel : 0);
    EXPECT_EQ(platform::GetWindowRole(w), c.role);
    desktop::ClassifyForeground(w);
    EXPECT_EQ(core::PointerFrozen, c.role == platform::WindowRole::ShellPopup);
    EXPECT_TRUE(core::SimulateInput);
  }
}

TEST_F(DesktopControlX11, CloseRefusesThePanelAndClosesAClient) {
  Window panel = Make("Panel", "", "_NET_WM_WINDOW_TYPE_DOCK");
  auto editor = StartDummy("notes", "");  // another program: none of the panel's windows
  Window w = client->WaitForWindow("Dummy", "notes", kStateMs);
  ASSERT_NE(w, 0u);
  Activate(w);
  PointAt(panel);
  EXPECT_EQ(desktop::TopWindowAtPoint([&] {
              platform::POINT p;
              platform::GetCursorPos(&p);
              return p;
            }()),
            panel);
  input::PadCloseWindow();
  client->MoveTo(1, 799);  // the root: no window there
  input::PadCloseWindow();
  Events(300);
  EXPECT_TRUE(closes.empty());
  PointAt(w);
  input::PadCloseWindow();
  EXPECT_EQ(editor->Wait(kStateMs), 3) << "the close request did not come";
}

// Run as root the program ends no process: Back+X over a program that would qualify
// otherwise sends it the close request. (As a user, see tests/window_ending_x11.)
TEST_F(DesktopControlX11, AsRootBackAndXOnlyAsksToClose) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  auto victim = StartDummy("victim", "");
  Window w = client->WaitForWindow("Dummy", "victim", kStateMs);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(
      WaitUntil(kStateMs, [&] { return !client->AtomList(w, "_NET_WM_ALLOWED_ACTIONS").empty(); }));
  Activate(w);
  EXPECT_EQ(platform::GetWindowThreadProcessId(w).processId, 0u);
  PointAt(w);
  core::BackHeld = true;
  input::PadCloseWindow();
  EXPECT_EQ(victim->Wait(kStateMs), 3) << "the close request did not come";
}

TEST_F(DesktopControlX11, ShouldersMaximiseAndMinimiseWhereAllowed) {
  Window w = Make("Editor", "notes");
  Activate(w);
  EXPECT_TRUE(desktop::HasMaximizeBox(w) && desktop::HasMinimizeBox(w) &&
              desktop::HasSizingBorder(w));
  core::DragTarget = w;
  input::MaximizeTarget();
  EXPECT_TRUE(WaitUntil(kStateMs, [&] { return platform::IsZoomed(w); }));
  input::MaximizeTarget();
  EXPECT_TRUE(WaitUntil(kStateMs, [&] { return !platform::IsZoomed(w); }));
  input::MinimizeTarget();
  EXPECT_TRUE(WaitUntil(kStateMs, [&] { return platform::IsIconic(w); }));
  input::MaximizeTarget();  // restores
  EXPECT_TRUE(WaitUntil(kStateMs, [&] { return !platform::IsIconic(w); }));

  Window fixed = Make("Fixed", "fixed", nullptr, 0, true);
  EXPECT_FALSE(desktop::HasMaximizeBox(fixed));
  EXPECT_FALSE(desktop::HasSizingBorder(fixed));
  core::DragTarget = fixed;
  input::MaximizeTarget();
  Settle();
  EXPECT_FALSE(platform::IsZoomed(fixed));
}

TEST_F(DesktopControlX11, TriggerScrollAddsUpToWholeNotches) {
  Window w = Make("Editor", "notes");
  Activate(w);
  PointAt(w);
  Events(100);
  input::ControlHost.SticksAtRest = [] { return true; };
  input::PadState.Gamepad.bLeftTrigger = 128;  // 19 units a frame
  input::PadState.Gamepad.bRightTrigger = 0;
  for (int frame = 0; frame < 13; ++frame) {  // 247 units: two notches up
    input::ScrollFromTriggers(true);
    input::ScrollFromTriggers(false);
  }
  input::PadState.Gamepad.bLeftTrigger = 0;
  input::PadState.Gamepad.bRightTrigger = 255;  // 76 units down: the turn starts afresh
  for (int frame = 0; frame < 2; ++frame) {
    input::ScrollFromTriggers(true);
    input::ScrollFromTriggers(false);
  }
  std::vector<int> presses;
  for (const Seen& e : EventsUntil(6))  // three presses and their releases
    if (e.type == XI_ButtonPress) presses.push_back(e.detail);
  EXPECT_EQ(presses, (std::vector<int>{4, 4, 5}));
  input::PadState = {};
}

TEST_F(DesktopControlX11, PointerStepIsExactUnderAcceleration) {
  XChangePointerControl(dpy, True, True, 10, 1, 1);  // strong acceleration from the first pixel
  XSync(dpy, False);
  client->MoveTo(400, 400);
  platform::mouse_event(platform::MOUSEEVENTF_MOVE, 7, -5, 0, platform::GetMessageExtraInfo());
  platform::POINT p;
  ASSERT_TRUE(WaitUntil(kStateMs, [&] { return platform::GetCursorPos(&p) && p.x != 400; }));
  EXPECT_EQ(p, (platform::POINT{407, 395}));
}

}  // namespace
