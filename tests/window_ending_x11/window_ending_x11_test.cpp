// X and Back+X of the gamepad against real programs on Xvfb with openbox: which windows get
// the close request, which programs are ended, and which are never touched (the window
// manager, panels and desktop windows with every window of their programs, override-redirect
// and unmanaged windows), including owners the X server and the client disagree on: a claimed
// pid, another host, a pid whose process no longer holds the connection, a forwarder.
//
// A user's program ends only the user's processes, and as root none at all: run as root, this
// test program starts itself again as an unprivileged user, with its X server and every
// program it starts.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (None, Bool) clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "input/modInputSimulation.h"
#include "platform/shell_windows.h"
#include "support/process.h"
#include "support/unprivileged.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

using testsupport::kStateMs;
using testsupport::WaitUntil;

// ---- The programs the tests act on (this test program started again) -----------------------
//
// DUMMY_MODE=client: one window titled DUMMY_TITLE (at DUMMY_X, DUMMY_Y), of type DUMMY_TYPE when
// given, override- redirect with DUMMY_OVERRIDE, its WM_STATE removed once managed with
// DUMMY_UNMANAGED (DUMMY_NO_WM: no window manager will manage it), WM_STATE set by the client
// itself with DUMMY_WM_STATE, a second, ordinary window DUMMY_TITLE-tool with DUMMY_SECOND;
// _NET_WM_PID is its pid (or DUMMY_PID; an INTEGER with DUMMY_PID_FORM=integer, two values with
// DUMMY_PID_FORM=twice) and WM_CLIENT_MACHINE this host (or DUMMY_MACHINE; empty: none). It sets
// TEST_READY on its window when it is ready, ends with 3 at WM_DELETE_WINDOW and with 4 at the
// client message TEST_MARK.
// DUMMY_MODE=handoff: a client whose window's connection is handed to a child: the process at
// the pid the server recorded no longer holds it. Ends with the child's status.
// DUMMY_MODE=forward: a forwarder that relays a client (DUMMY_MODE=client, its child) to the X
// server, as ssh -X does. Ends with the client's status.

const char* Env(const char* name, const char* fallback = "") {
  const char* v = getenv(name);
  return v != nullptr ? v : fallback;
}

Atom AtomIn(Display* d, const char* name) {
  return XInternAtom(d, name, False);
}

bool HasProperty(Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(d, w, AtomIn(d, name), 0, 1, False, AnyPropertyType, &type,
                                        &format, &count, &after, &data) == Success &&
                     type != 0;
  if (data != nullptr) XFree(data);
  return found;
}

void SetCardinal(Display* d, Window w, const char* name, long value) {
  XChangeProperty(d, w, AtomIn(d, name), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
}

Window DummyWindow(Display* d, const std::string& title, int x, int y, bool overrideRedirect) {
  XSetWindowAttributes a{};
  a.override_redirect = overrideRedirect ? True : False;
  a.background_pixel = 0xFFFFFF;
  a.event_mask = PropertyChangeMask;
  Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, 200, 150, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
  XStoreName(d, w, title.c_str());
  XClassHint hint{const_cast<char*>("Dummy"), const_cast<char*>("Dummy")};
  XSetClassHint(d, w, &hint);
  XSizeHints position{};
  position.flags = USPosition;
  position.x = x;
  position.y = y;
  XSetWMNormalHints(d, w, &position);
  Atom del = AtomIn(d, "WM_DELETE_WINDOW");
  XSetWMProtocols(d, w, &del, 1);
  const long pid = strtol(Env("DUMMY_PID", std::to_string(getpid()).c_str()), nullptr, 10);
  const long pids[2] = {pid, pid};
  const std::string form = Env("DUMMY_PID_FORM");  // "integer" or "twice": not one CARDINAL
  XChangeProperty(d, w, AtomIn(d, "_NET_WM_PID"), form == "integer" ? XA_INTEGER : XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(pids),
                  form == "twice" ? 2 : 1);
  utsname host{};
  uname(&host);
  const std::string machine = Env("DUMMY_MACHINE", host.nodename);
  if (!machine.empty())
    XChangeProperty(d, w, AtomIn(d, "WM_CLIENT_MACHINE"), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(machine.data()),
                    static_cast<int>(machine.size()));
  if (*Env("DUMMY_TYPE") != '\0') {
    Atom type = AtomIn(d, Env("DUMMY_TYPE"));
    XChangeProperty(d, w, AtomIn(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
  }
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

// Waits for the window manager to manage w (WM_STATE).
void AwaitManaged(Display* d, Window w) {
  while (!HasProperty(d, w, "WM_STATE")) {
    XEvent e;
    XWindowEvent(d, w, PropertyChangeMask, &e);
  }
}

// Makes the dummy's windows; returns the one the tests point at, marked ready.
Window SetUpDummy(Display* d) {
  const std::string title = Env("DUMMY_TITLE", "victim");
  const bool overrideRedirect = *Env("DUMMY_OVERRIDE") != '\0';
  const int x = atoi(Env("DUMMY_X", "500")), y = atoi(Env("DUMMY_Y", "300"));
  Window w = DummyWindow(d, title, x, y, overrideRedirect);
  if (!overrideRedirect && *Env("DUMMY_NO_WM") == '\0') AwaitManaged(d, w);
  if (*Env("DUMMY_UNMANAGED") != '\0') XDeleteProperty(d, w, AtomIn(d, "WM_STATE"));
  if (*Env("DUMMY_WM_STATE") != '\0') {
    const long state[2] = {NormalState, 0};
    XChangeProperty(d, w, AtomIn(d, "WM_STATE"), AtomIn(d, "WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
  }
  if (*Env("DUMMY_SECOND") != '\0') {
    unsetenv("DUMMY_TYPE");
    Window tool = DummyWindow(d, title + "-tool", 800, y, false);
    AwaitManaged(d, tool);
    w = tool;
  }
  SetCardinal(d, w, "TEST_READY", 1);
  XSync(d, False);
  return w;
}

[[noreturn]] void ServeEvents(Display* d) {
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage) continue;
    if (e.xclient.message_type == AtomIn(d, "WM_PROTOCOLS") &&
        static_cast<Atom>(e.xclient.data.l[0]) == AtomIn(d, "WM_DELETE_WINDOW"))
      _exit(3);
    if (e.xclient.message_type == AtomIn(d, "TEST_MARK")) _exit(4);
  }
}

[[noreturn]] void ExitWithStatusOf(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) _exit(1);
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

[[noreturn]] void RunHandoff() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) _exit(1);
  SetUpDummy(d);
  const pid_t keeper = fork();
  if (keeper == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    ServeEvents(d);
  }
  close(ConnectionNumber(d));  // from here on only the child holds the connection
  // A connection to another server stays: only one to the X server counts.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  const int other = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string name = "tarvel-test-other-server-" + std::to_string(getpid());
  std::memcpy(a.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (bind(listener, reinterpret_cast<const sockaddr*>(&a), length) != 0 ||
      listen(listener, 1) != 0 ||
      connect(other, reinterpret_cast<const sockaddr*>(&a), length) != 0 ||
      accept(listener, nullptr, nullptr) < 0)
    _exit(1);
  ExitWithStatusOf(keeper);
}

sockaddr_un AbstractDisplayAddress(int display, socklen_t& length) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
  std::memcpy(a.sun_path + 1, name.data(), name.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return a;
}

// Copies what arrives on one side to the other until either side ends.
void Relay(int a, int b) {
  char buffer[65536];
  pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) return;
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(fds[1 - i].fd, buffer + done, static_cast<size_t>(n - done));
        if (w <= 0) return;
        done += w;
      }
    }
  }
}

[[noreturn]] void RunForwarder() {
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int display = 600;
  for (; display < 700; ++display) {
    socklen_t length = 0;
    const sockaddr_un a = AbstractDisplayAddress(display, length);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&a), length) == 0) break;
  }
  if (display == 700 || listen(listener, 1) != 0) _exit(1);
  const pid_t client = fork();
  if (client == 0) {
    const std::string forwarded = ":" + std::to_string(display);
    setenv("DISPLAY", forwarded.c_str(), 1);
    setenv("DUMMY_MODE", "client", 1);
    execl("/proc/self/exe", "dummy", nullptr);
    _exit(1);
  }
  const int in = accept(listener, nullptr, nullptr);
  const int out = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socklen_t length = 0;
  const sockaddr_un server = AbstractDisplayAddress(atoi(Env("DISPLAY", ":0") + 1), length);
  if (in < 0 || connect(out, reinterpret_cast<const sockaddr*>(&server), length) != 0) _exit(1);
  Relay(in, out);
  close(in);
  ExitWithStatusOf(client);
}

const bool kIsDummy = [] {
  const std::string mode = Env("DUMMY_MODE");
  if (mode.empty()) return false;
  if (mode == "handoff") RunHandoff();
  if (mode == "forward") RunForwarder();
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) _exit(1);
  SetUpDummy(d);
  ServeEvents(d);
}();

// ---- Starting again as an unprivileged user ------------------------------------------------

// A client whose real, effective and saved user ids are the unprivileged user's and whose
// file-system user id is root's (as a file server's that acts for others): forked while this
// program is root, just before it starts again as that user. (A saved id of root's would not
// do: the kernel then keeps the user from reading the process's descriptors, which refuses it
// already.) It stays this program's child, and waits for the display's name on a pipe.
// TEST_MIXED_UIDS_PID names it, TEST_MIXED_UIDS_FD the pipe's end to write to.
void ForkMixedUidsClient() {
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[1]);
    const uid_t user = testsupport::kUnprivilegedUser;
    // Keeps CAP_SETUID through the change of ids for the file-system id, then drops it.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    caps[0].effective = caps[0].permitted = 1u << CAP_SETUID;
    if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 ||
        prctl(PR_SET_KEEPCAPS, 1) != 0 || setresuid(user, user, user) != 0 ||
        syscall(SYS_capset, &header, caps) != 0)
      _exit(1);
    setfsuid(0);
    caps[0] = {};
    if (setfsuid(static_cast<uid_t>(-1)) != 0 || syscall(SYS_capset, &header, caps) != 0) _exit(1);
    prctl(PR_SET_DUMPABLE, 1);  // its /proc files are the user's, as any program's of theirs
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string display;
    for (char c = 0; read(fds[0], &c, 1) == 1 && c != '\n';) display += c;
    if (display.empty()) _exit(0);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("DUMMY_TITLE", "mixed-uids", 1);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) _exit(1);
    SetUpDummy(d);
    ServeEvents(d);
  }
  close(fds[0]);
  if (pid < 0) return;
  setenv("TEST_MIXED_UIDS_PID", std::to_string(pid).c_str(), 1);
  setenv("TEST_MIXED_UIDS_FD", std::to_string(fds[1]).c_str(), 1);
}

const bool kUnprivileged = testsupport::RestartUnprivileged(false, ForkMixedUidsClient);

// ---- The tests ---------------------------------------------------------------------------

enum class Outcome { Untouched, Closed, Ended };

// How a dummy ended: 4 after the test's mark (it got nothing before it), 3 at the close
// request, SIGKILL when ended.
Outcome OutcomeOf(std::optional<int> status) {
  if (status == 3) return Outcome::Closed;
  if (status == 128 + SIGKILL) return Outcome::Ended;
  EXPECT_EQ(status, 4) << "the dummy failed or did not end";
  return Outcome::Untouched;
}

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Untouched:
      return "untouched";
    case Outcome::Closed:
      return "closed";
    case Outcome::Ended:
      return "ended";
  }
  return "?";
}

std::unique_ptr<testsupport::XServer> server;
std::unique_ptr<testsupport::Process> panel;  // the session's first panel

class WindowEndingX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<testsupport::XServer>(true);
    if (!server->Ok()) return;
    server->Export();
    panel = std::make_unique<testsupport::Process>(
        std::vector<std::string>{"/proc/self/exe"},
        std::vector<std::string>{"DUMMY_MODE=client", "DUMMY_TITLE=first-panel", "DUMMY_Y=0",
                                 "DUMMY_TYPE=_NET_WM_WINDOW_TYPE_DOCK"});
  }
  static void TearDownTestSuite() {
    panel.reset();
    server.reset();
  }

  void SetUp() override {
    ASSERT_NE(geteuid(), 0u) << "setpriv could not start the tests as an unprivileged user";
    ASSERT_TRUE(server->Ok());
    client = std::make_unique<testsupport::XClient>(server->Display());
    ASSERT_TRUE(client->Ok());
    dpy = client->Raw();
    ASSERT_NE(ReadyWindow("first-panel"), 0u);
    core::SimulateInput = true;
    core::PointerFrozen = false;
    core::DesktopMode = true;
    core::DragTarget = 0;
    input::ControlHost = {};
  }

  // The dummy's window once the dummy is ready, 0 when it is not in time.
  Window ReadyWindow(const std::string& title) {
    Window w = 0;
    WaitUntil(kStateMs, [&] {
      for (Window found : client->FindWindows("Dummy", title))
        if (HasProperty(dpy, found, "TEST_READY")) w = found;
      return w != 0;
    });
    return w;
  }

  void PointAt(Window w) {
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(client->Geometry(w, x, y, width, height));
    client->MoveTo(x + width / 2, y + height / 2);
    client->Sync();
  }

  // X, or Back+X, over w.
  void Press(bool backHeld) {
    core::BackHeld = backHeld;
    input::PadCloseWindow();
    core::BackHeld = false;
  }

  void Mark(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = AtomIn(dpy, "TEST_MARK");
    e.xclient.format = 32;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XSync(dpy, False);
  }

  // Starts a dummy (and, when typeAbove is given, another program's window of that type
  // above it in the stack, beside it), presses X (or Back+X) over its window and tells what
  // became of it.
  Outcome Act(const std::vector<std::string>& env, const std::string& title, bool backHeld,
              const char* typeAbove) {
    testsupport::Process dummy({"/proc/self/exe"}, env);
    const Window w = ReadyWindow(title);
    EXPECT_NE(w, 0u) << "no window " << title;
    if (w == 0) return Outcome::Untouched;
    std::unique_ptr<testsupport::Process> above;
    if (typeAbove != nullptr) {
      above = std::make_unique<testsupport::Process>(
          std::vector<std::string>{"/proc/self/exe"},
          std::vector<std::string>{"DUMMY_MODE=client", "DUMMY_TITLE=above", "DUMMY_X=900",
                                   std::string("DUMMY_TYPE=") + typeAbove});
      EXPECT_NE(ReadyWindow("above"), 0u);
    }
    PointAt(w);
    Press(backHeld);
    Mark(w);
    return OutcomeOf(dummy.Wait(kStateMs));
  }

  // openbox still runs: it answers a request for a new window's frame extents.
  bool WindowManagerAnswers() {
    Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    testsupport::SendRootMessage(dpy, probe, "_NET_REQUEST_FRAME_EXTENTS", 0);
    const bool answered =
        WaitUntil(kStateMs, [&] { return HasProperty(dpy, probe, "_NET_FRAME_EXTENTS"); });
    XDestroyWindow(dpy, probe);
    XSync(dpy, False);
    return answered;
  }

  std::unique_ptr<testsupport::XClient> client;
  Display* dpy = nullptr;
};

TEST_F(WindowEndingX11, EndsOnlyWhatServerAndClientAgreeOnAndNeverTheSessionsOwn) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    const char* title;  // the window pointed at
    Outcome x, backX;
    const char* typeAbove = nullptr;  // another program's window of this type above it
  } cases[] = {
      {"an ordinary program", {}, "victim", Outcome::Closed, Outcome::Ended},
      {"a panel below another",
       {"DUMMY_TYPE=_NET_WM_WINDOW_TYPE_DOCK"},
       "victim",
       Outcome::Untouched,
       Outcome::Untouched,
       "_NET_WM_WINDOW_TYPE_DOCK"},
      {"another window of a panel's program",
       {"DUMMY_TYPE=_NET_WM_WINDOW_TYPE_DOCK", "DUMMY_SECOND=1"},
       "victim-tool",
       Outcome::Untouched,
       Outcome::Untouched},
      {"a desktop window below another",
       {"DUMMY_TYPE=_NET_WM_WINDOW_TYPE_DESKTOP"},
       "victim",
       Outcome::Untouched,
       Outcome::Untouched,
       "_NET_WM_WINDOW_TYPE_DESKTOP"},
      {"an override-redirect window",
       {"DUMMY_OVERRIDE=1"},
       "victim",
       Outcome::Untouched,
       Outcome::Untouched},
      {"a window without WM_STATE",
       {"DUMMY_UNMANAGED=1"},
       "victim",
       Outcome::Untouched,
       Outcome::Untouched},
      // Each session rule alone: no other rule refuses these windows.
      {"an override-redirect window that sets WM_STATE itself",
       {"DUMMY_OVERRIDE=1", "DUMMY_WM_STATE=1"},
       "victim",
       Outcome::Untouched,
       Outcome::Untouched},
      {"a client whose _NET_WM_PID is its pid as an INTEGER",
       {"DUMMY_PID_FORM=integer"},
       "victim",
       Outcome::Closed,
       Outcome::Closed},
      {"a client whose _NET_WM_PID holds its pid twice",
       {"DUMMY_PID_FORM=twice"},
       "victim",
       Outcome::Closed,
       Outcome::Closed},
      {"a client whose _NET_WM_PID names another process",
       {"DUMMY_PID=1"},
       "victim",
       Outcome::Closed,
       Outcome::Closed},
      {"a client on another host",
       {"DUMMY_MACHINE=elsewhere"},
       "victim",
       Outcome::Closed,
       Outcome::Closed},
      {"a client that names no host",
       {"DUMMY_MACHINE="},
       "victim",
       Outcome::Closed,
       Outcome::Closed},
      {"a recorded pid whose process no longer holds the connection (as a reused pid)",
       {"DUMMY_MODE=handoff"},
       "victim",
       Outcome::Closed,
       Outcome::Closed},
      {"a client behind a forwarder that holds its connection",
       {"DUMMY_MODE=forward"},
       "victim",
       Outcome::Closed,
       Outcome::Closed},
  };
  for (const Case& c : cases) {
    for (const bool backHeld : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (backHeld ? ", Back+X" : ", X"));
      std::vector<std::string> env = {"DUMMY_MODE=client"};  // a case's own mode replaces it
      env.insert(env.end(), c.env.begin(), c.env.end());
      const Outcome expected = backHeld ? c.backX : c.x;
      const Outcome seen = Act(env, c.title, backHeld, c.typeAbove);
      EXPECT_EQ(seen, expected) << Name(seen) << " instead of " << Name(expected);
    }
  }
  EXPECT_TRUE(WindowManagerAnswers());
  EXPECT_TRUE(panel->Running());
}

TEST_F(WindowEndingX11, TheWindowManagersOwnWindowIsNeverTouched) {
  Window root = DefaultRootWindow(dpy);
  Atom check = AtomIn(dpy, "_NET_SUPPORTING_WM_CHECK");
  const auto wmCheck = [&] {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window w = 0;
    if (XGetWindowProperty(dpy, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        count == 1)
      w = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return w;
  };
  const Window openbox = wmCheck();
  ASSERT_NE(openbox, 0u);
  for (const bool backHeld : {false, true}) {
    SCOPED_TRACE(backHeld ? "Back+X" : "X");
    testsupport::Process dummy({"/proc/self/exe"}, {"DUMMY_MODE=client"});
    const Window w = ReadyWindow("victim");
    ASSERT_NE(w, 0u);
    // The dummy stands as the window manager: the window named by the root's check property.
    XChangeProperty(dpy, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&w), 1);
    XSync(dpy, False);
    PointAt(w);
    Press(backHeld);
    Mark(w);
    const Outcome seen = OutcomeOf(dummy.Wait(kStateMs));
    XChangeProperty(dpy, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&openbox), 1);
    XSync(dpy, False);
    EXPECT_EQ(seen, Outcome::Untouched) << Name(seen);
  }
}

TEST_F(WindowEndingX11, OpenboxsRootMenuUnderThePointerEndsNothing) {
  // openbox's menus are windows of its own that it does not manage (no WM_STATE).
  const auto viewable = [&] {
    std::vector<Window> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(dpy, children[i], &a) != 0 && a.map_state == IsViewable)
        out.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return out;
  };
  const std::vector<Window> before = viewable();
  client->MoveTo(100, 700);  // the bare root window
  client->Click(3);          // openbox opens its root menu there
  Window menu = 0;
  ASSERT_TRUE(WaitUntil(kStateMs, [&] {
    for (Window w : viewable())
      if (std::find(before.begin(), before.end(), w) == before.end()) menu = w;
    return menu != 0;
  })) << "openbox showed no root menu";
  PointAt(menu);
  Press(false);
  Press(true);
  EXPECT_TRUE(WindowManagerAnswers()) << "openbox was ended";
  client->KeyTap("Escape");
}

// Every user id of the process counts: a program whose real, effective and saved ids are the
// user's but whose file-system id is root's is asked to close, never ended.
TEST_F(WindowEndingX11, AProcessWithAnyUserIdNotOursIsOnlyAskedToClose) {
  const char* fd = getenv("TEST_MIXED_UIDS_FD");
  if (fd == nullptr) GTEST_SKIP() << "needs the suite started as root, to make such a process";
  const std::string display = server->Display() + "\n";
  ASSERT_EQ(write(atoi(fd), display.data(), display.size()), static_cast<ssize_t>(display.size()));
  const pid_t mixed = atoi(getenv("TEST_MIXED_UIDS_PID"));
  const Window w = ReadyWindow("mixed-uids");
  ASSERT_NE(w, 0u);
  std::ifstream status("/proc/" + std::to_string(mixed) + "/status");
  std::string line;
  while (std::getline(status, line) && line.rfind("Uid:", 0) != 0) {
  }
  const std::string user = std::to_string(testsupport::kUnprivilegedUser);
  EXPECT_EQ(line, "Uid:\t" + user + "\t" + user + "\t" + user + "\t0");
  PointAt(w);
  Press(true);
  Mark(w);
  int raw = 0;
  std::optional<int> seen;
  WaitUntil(kStateMs, [&] {
    if (waitpid(mixed, &raw, WNOHANG) != mixed) return false;
    seen = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
  });
  if (!seen) kill(mixed, SIGKILL);
  const Outcome o = OutcomeOf(seen);
  EXPECT_EQ(o, Outcome::Closed) << Name(o);
}

// The owner is confirmed again once its process is pinned: an identity confirmed before that
// no longer owns the window (its pid now another process's, or another program's) ends
// nothing.
TEST_F(WindowEndingX11, AnOwnerConfirmedBeforeIsEndedOnlyWhileItStillOwnsTheWindow) {
  testsupport::Process owner({"/proc/self/exe"}, {"DUMMY_MODE=client", "DUMMY_TITLE=owner"});
  testsupport::Process other({"/proc/self/exe"},
                             {"DUMMY_MODE=client", "DUMMY_TITLE=other", "DUMMY_X=900"});
  const Window w = ReadyWindow("owner"), otherWindow = ReadyWindow("other");
  ASSERT_NE(w, 0u);
  ASSERT_NE(otherWindow, 0u);
  const platform::ProcessIdentity confirmed = platform::GetWindowThreadProcessId(w);
  ASSERT_EQ(confirmed.processId, static_cast<std::uint32_t>(owner.Pid()));
  const platform::ProcessIdentity otherOwner = platform::GetWindowThreadProcessId(otherWindow);
  ASSERT_EQ(otherOwner.processId, static_cast<std::uint32_t>(other.Pid()));
  EXPECT_FALSE(platform::TerminateWindowProcess(w, {confirmed.processId, confirmed.startTime + 1}));
  EXPECT_FALSE(platform::TerminateWindowProcess(w, otherOwner));
  EXPECT_TRUE(owner.Running());
  EXPECT_TRUE(other.Running());
  EXPECT_TRUE(platform::TerminateWindowProcess(w, confirmed));
  EXPECT_EQ(owner.Wait(kStateMs), 128 + SIGKILL);
  Mark(otherWindow);
  EXPECT_EQ(other.Wait(kStateMs), 4) << "the other program got more than the test's mark";
}

// Without a window manager no window has WM_STATE: none is ended or asked to close.
TEST_F(WindowEndingX11, WithoutAWindowManagerNoWindowIsTouched) {
  server->StopWindowManager();
  struct Restart {
    ~Restart() { EXPECT_TRUE(server->StartWindowManager()); }
  } restart;
  // openbox leaves its check window's id on the root: whichever client takes its slot next
  // would pass for the window manager.
  XDeleteProperty(dpy, DefaultRootWindow(dpy), AtomIn(dpy, "_NET_SUPPORTING_WM_CHECK"));
  XSync(dpy, False);
  for (const bool backHeld : {false, true}) {
    SCOPED_TRACE(backHeld ? "Back+X" : "X");
    testsupport::Process dummy({"/proc/self/exe"}, {"DUMMY_MODE=client", "DUMMY_NO_WM=1"});
    const Window w = ReadyWindow("victim");
    ASSERT_NE(w, 0u);
    PointAt(w);
    Press(backHeld);
    Mark(w);
    const Outcome seen = OutcomeOf(dummy.Wait(kStateMs));
    EXPECT_EQ(seen, Outcome::Untouched) << Name(seen);
  }
}

}  // namespace
