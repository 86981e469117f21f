// The whole program in this process with SDL's virtual pad under a private X server with
// openbox: each of the pad's 14 buttons, pressed and released through the pad, reaches its
// action in the world or on the desktop, seen from outside (a started entry, the context-menu
// sibling started or ended, the clicks, keys and close requests another client's window
// receives, that window maximised, minimised, raised or lowered). The sibling ended by name
// is a stand-in; the case runs in a PID namespace of its own where it can, so that no other
// test's sibling of that name is ever in the program's process list.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "desktop/modProcesses.h"
#include "input/clsXInput.h"
#include "platform/paths.h"
#include "platform/start_program.h"
#include "render/device_setup.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/virtual_pad.h"
#include "support/world_home.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kStateMs;
using testsupport::RunLoopUntil;

constexpr const char* kInside = "TARVEL_PAD_BUTTONS_INSIDE";
constexpr const char* kMenuRecord = "TARVEL_PAD_BUTTONS_MENU_RECORD";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SIGTERM alone.
sigset_t TermSignal() {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  return term;
}

// This program copied under the context-menu sibling's name stands in for it: it writes the
// argument it was given and waits to be ended. Other test programs running meanwhile end
// "their" context menu by name and see every process on the machine, this one too; their
// SIGTERM comes from outside the namespace (a sender pid of 0 here) and is ignored, so that
// only the program under test or this test ends the stand-in. SIGTERM is blocked from its
// start on (the test blocks it around the starts it makes; the mask goes through the exec).
[[maybe_unused]] const bool kIsMenu = [] {
  const char* record = std::getenv(kMenuRecord);
  std::error_code ec;
  if (record == nullptr || fs::read_symlink("/proc/self/exe", ec).filename() != "TarvelContextMenu")
    return false;
  const sigset_t term = TermSignal();
  sigprocmask(SIG_BLOCK, &term, nullptr);
  std::string cmdline = ReadAll("/proc/self/cmdline");
  std::ofstream(record) << cmdline.substr(cmdline.find('\0') + 1).c_str();
  for (;;) {
    siginfo_t info{};
    if (sigwaitinfo(&term, &info) == SIGTERM && info.si_pid != 0) std::_Exit(0);
  }
}();

// A client window of the test at a fixed place, its button and key events selected through
// XInput2.
Window MakeWindow(Display* d, const char* title, int x) {
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, 150, 300, 200, 0, 0, 0xFFFFFF);
  XStoreName(d, w, title);
  XClassHint hint{const_cast<char*>("PadTarget"), const_cast<char*>("PadTarget")};
  XSetClassHint(d, w, &hint);
  XSizeHints size{};
  size.flags = USPosition | USSize;
  size.x = x, size.y = 150, size.width = 300, size.height = 200;
  XSetWMNormalHints(d, w, &size);
  Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &del, 1);
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_ButtonPress);
  XISetMask(bits, XI_ButtonRelease);
  XISetMask(bits, XI_KeyPress);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(d, w, &mask, 1);
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

std::vector<Window> WindowList(Display* d, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> out;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, property, False), 0, 1024, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

// What the test's windows received: (event type, detail) pairs; ClientMessage gives detail 0.
struct Received {
  int type;
  int detail;
  Window window;
  bool operator==(const Received&) const = default;
};

class PadButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kInside) == nullptr) return;
    ASSERT_TRUE(x.Ok());
    x.Export();
    world = std::make_unique<testsupport::WorldHome>("pad-buttons");
    root = world->root;
    home = world->home;
    fs::copy_file("/proc/self/exe", world->app + "/TarvelContextMenu");
    setenv(kMenuRecord, (root + "/menu").c_str(), 1);
    // A default application for text files that records what it opened, and a full first
    // row of the icon wall north of the start: one box straight ahead.
    world->RecordTextOpener();
    world->DesktopNotes(9, "notes");
  }
  void TearDown() override {
    if (std::getenv(kInside) == nullptr) return;
    app::DiscardMainForm();
    render::ReleaseGraphics();
    world.reset();
  }

  testsupport::XServer x{true, 1024, 768};
  std::unique_ptr<testsupport::WorldHome> world;
  std::string root, home;
};

TEST_F(PadButtons, EachButtonReachesItsActionInTheWorldAndOnTheDesktop) {
  if (std::getenv(kInside) == nullptr) {
    // unshare(1): a new PID namespace with its own /proc, as root or with user namespaces;
    // where there is none the case runs here.
    testsupport::Process probe({"/usr/bin/unshare", "-fp", "--mount-proc", "-r", "/bin/true"});
    const std::optional<int> probed = probe.Wait(2 * kStateMs);
    std::vector<std::string> argv{fs::read_symlink("/proc/self/exe").string(),
                                  "--gtest_filter=PadButtons.EachButtonReachesItsAction*"};
    if (probed && *probed == 0)
      argv.insert(argv.begin(), {"/usr/bin/unshare", "-fp", "--mount-proc", "-r"});
    testsupport::Process inside(argv, {std::string(kInside) + "=1"});
    EXPECT_EQ(inside.Wait(480000), 0);
    return;
  }

  testsupport::XClient client(x.Display());
  ASSERT_TRUE(client.Ok());
  Display* d = client.Raw();
  int xiOpcode = 0, event = 0, error = 0;
  ASSERT_TRUE(XQueryExtension(d, "XInputExtension", &xiOpcode, &event, &error));
  const Window target = MakeWindow(d, "target", 100);
  const Window other = MakeWindow(d, "other", 600);
  std::vector<Received> received;
  auto drain = [&] {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage) received.push_back({ClientMessage, 0, e.xclient.window});
      if (e.type != GenericEvent || e.xcookie.extension != xiOpcode ||
          !XGetEventData(d, &e.xcookie))
        continue;
      const auto* de = static_cast<const XIDeviceEvent*>(e.xcookie.data);
      const int detail = e.xcookie.evtype == XI_KeyPress
                             ? static_cast<int>(XkbKeycodeToKeysym(d, de->detail, 0, 0))
                             : de->detail;
      received.push_back({e.xcookie.evtype, detail, de->event});
      XFreeEventData(d, &e.xcookie);
    }
  };
  auto has = [&](const Received& r) {
    drain();
    return std::find(received.begin(), received.end(), r) != received.end();
  };
  auto active = [&] {
    const auto list = WindowList(d, "_NET_ACTIVE_WINDOW");
    return list.empty() ? Window{0} : list[0];
  };
  auto activate = [&](Window w) {
    testsupport::WaitUntil(kStateMs, [&] {
      testsupport::SendRootMessage(d, w, "_NET_ACTIVE_WINDOW", 2);
      return active() == w;
    });
  };
  auto pointAt = [&](Window w) {
    // A window shown again after a minimise comes back through openbox's animation: its place
    // is the one that holds still.
    int wx = 0, wy = 0, ww = 0, wh = 0, lastX = -1, lastY = -1;
    testsupport::WaitUntil(kStateMs, [&] {
      const bool still = client.Geometry(w, wx, wy, ww, wh) && wx == lastX && wy == lastY;
      lastX = wx, lastY = wy;
      return still;
    });
    client.MoveTo(wx + ww / 2, wy + wh / 2);
  };
  auto state = [&](Window w, const char* atom) {
    const auto atoms = client.AtomList(w, "_NET_WM_STATE");
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
  };
  auto stackIndex = [&](Window w) {
    const auto list = WindowList(d, "_NET_CLIENT_LIST_STACKING");  // bottom first
    return std::find(list.begin(), list.end(), w) - list.begin();
  };
  // The menu opened as the world opens it: only a menu the world started is its to end.
  auto openMenu = [&] {
    fs::remove(root + "/menu");
    const sigset_t term = TermSignal();
    pthread_sigmask(SIG_BLOCK, &term, nullptr);
    platform::StartProgram(root + "/app/TarvelContextMenu", {"held"});
    pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
    testsupport::WaitUntil(kStateMs, [&] { return ReadAll(root + "/menu") == "held"; });
  };
  auto menuEnded = [] { return desktop::clsProcessWTS().FindProcessId("TarvelContextMenu") == 0; };
  // The modes as the rows need them: the world running, or the desktop with the target in
  // front under the pointer.
  auto world = [] {
    core::DesktopMode = false;
    core::WorldActive = true;
  };
  auto desk = [&] {
    activate(target);
    pointAt(target);
    core::DesktopMode = true;
    core::WorldActive = false;
  };

  struct Row {
    const char* name;
    SDL_GameControllerButton button;
    std::function<void()> setup;
    std::function<bool()> effect;  // polled: it only looks
    std::function<void()> after = [] {};
  };
  const std::vector<Row> rows = {
      {"A in the world strikes the box ahead and opens its entry", SDL_CONTROLLER_BUTTON_A, world,
       [&] {
         return ReadAll(root + "/opened").rfind(home + "/Desktop/notes", 0) == 0 &&
                !core::WorldActive && core::DesktopMode;
       }},
      // The program starts the stand-in from this thread: it inherits the blocked SIGTERM.
      {"Start in the world asks the sibling for the entry's menu", SDL_CONTROLLER_BUTTON_START,
       [&] {
         world();
         const sigset_t term = TermSignal();
         pthread_sigmask(SIG_BLOCK, &term, nullptr);
       },
       [&] { return ReadAll(root + "/menu").rfind(home + "/Desktop/notes", 0) == 0; },
       [] {
         const sigset_t term = TermSignal();
         pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
         desktop::KillProcessByName("TarvelContextMenu");
         testsupport::WaitUntil(kStateMs, [] {
           return desktop::clsProcessWTS().FindProcessId("TarvelContextMenu") == 0;
         });
       }},
      {"Start on the desktop ends the open menu and right-clicks", SDL_CONTROLLER_BUTTON_START,
       [&] {
         desk();
         openMenu();
       },
       [&] {
         return menuEnded() && has({XI_ButtonPress, 3, target});
       }},
      {"B ends the open menu and sends Esc", SDL_CONTROLLER_BUTTON_B,
       [&] {
         desk();
         openMenu();
       },
       [&] {
         return menuEnded() && has({XI_KeyPress, XK_Escape, target});
       }},
      {"Y on the desktop goes back to the world", SDL_CONTROLLER_BUTTON_Y, desk,
       [] { return !core::DesktopMode && core::WorldActive; }},
      {"Y in the world hands the pad to the desktop", SDL_CONTROLLER_BUTTON_Y, world,
       [] { return core::DesktopMode && !core::WorldActive; }},
      {"A on the desktop presses and releases the left button", SDL_CONTROLLER_BUTTON_A, desk,
       [&] {
         return has({XI_ButtonPress, 1, target}) && has({XI_ButtonRelease, 1, target});
       }},
      {"X asks the window under the pointer to close", SDL_CONTROLLER_BUTTON_X, desk,
       [&] {
         return has({ClientMessage, 0, target});
       }},
      {"up", SDL_CONTROLLER_BUTTON_DPAD_UP, desk,
       [&] {
         return has({XI_KeyPress, XK_Up, target});
       }},
      {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, desk,
       [&] {
         return has({XI_KeyPress, XK_Down, target});
       }},
      {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, desk,
       [&] {
         return has({XI_KeyPress, XK_Left, target});
       }},
      {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, desk,
       [&] {
         return has({XI_KeyPress, XK_Right, target});
       }},
      {"the right shoulder maximises", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, desk,
       [&] { return state(target, "_NET_WM_STATE_MAXIMIZED_HORZ"); }},
      {"the right shoulder again restores", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, desk,
       [&] { return !state(target, "_NET_WM_STATE_MAXIMIZED_HORZ"); }},
      {"the left shoulder minimises", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, desk,
       [&] { return state(target, "_NET_WM_STATE_HIDDEN"); }},
      {"the right stick's click brings the window under the pointer to the front",
       SDL_CONTROLLER_BUTTON_RIGHTSTICK,
       [&] {
         desk();  // activating the minimised target shows it again
         activate(other);
         pointAt(target);
       },
       [&] { return active() == target; }},
      {"the left stick's click sends it back", SDL_CONTROLLER_BUTTON_LEFTSTICK, desk,
       [&] { return stackIndex(target) < stackIndex(other); }},
      {"Back held turns the triggers' scrolling sideways", SDL_CONTROLLER_BUTTON_BACK, desk,
       [&] {
         return core::BackHeld &&
                (has({XI_ButtonPress, 6, target}) || has({XI_ButtonPress, 7, target}));
       }},
  };

  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  app::MainForm().Show();
  ASSERT_TRUE(RunLoopUntil(
      2 * kStateMs, [] { return core::isconnected && app::MainForm().itemclass->Count == 9; }))
      << app::MainForm().itemclass->Count << " boxes";
  // The program has read the pad: some button down, or all up again.
  auto held = [] { return input::PadState.Gamepad.wButtons != 0; };
  std::vector<bool> seen(rows.size(), false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    row.setup();
    drain();
    received.clear();
    pad.Button(row.button, true);
    EXPECT_TRUE(RunLoopUntil(kStateMs, held)) << "the press was not read";
    // Back is held while the right trigger is pulled; every other button goes up at once.
    const bool back = row.button == SDL_CONTROLLER_BUTTON_BACK;
    if (back)
      pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 255);
    else
      pad.Button(row.button, false);
    seen[i] = RunLoopUntil(kStateMs, row.effect);
    if (back) {
      pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
      pad.Button(row.button, false);
    }
    EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return !held(); })) << "the release was not read";
    row.after();
  }
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(seen[i]) << rows[i].name;
  EXPECT_FALSE(core::BackHeld) << "Back's release";
}

}  // namespace
