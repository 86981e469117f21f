// A private Xvfb (and openbox) per test, on the first free display number.
#include "support/xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/spawn.h"

namespace testsupport {

namespace {

pid_t Spawn(const std::vector<std::string>& args) {
  return SpawnTied(args, EnvironmentWith({}), SpawnOutput{"/dev/null", "/dev/null"});
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// True once a window manager has selected SubstructureRedirect on the root window.
bool WindowManagerRunning(Display* dpy) {
  Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &count, &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
}

// Whether the window manager lists w among its clients (_NET_CLIENT_LIST).
bool ClientListHolds(Display* dpy, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool held = false;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST", False),
                         0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32) {
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) held = held || windows[i] == w;
  }
  if (data != nullptr) XFree(data);
  return held;
}

// True once the window manager has taken a window of its own mapping request and framed it.
// openbox sets _NET_SUPPORTING_WM_CHECK early in its start and, while it is still starting,
// can leave a map request unanswered: the window then stays unmapped for good. A probe
// window that is framed shows that map requests are served from now on; it asks for no
// focus, so that no foreground change is left behind.
bool WindowManagerFramesAProbe(Display* dpy) {
  const Window root = DefaultRootWindow(dpy);
  Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = False;
  XSetWMHints(dpy, probe, &hints);
  XMapWindow(dpy, probe);
  XSync(dpy, False);
  bool framed = false;
  for (int i = 0; i < 10 && !framed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    Window r = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(dpy, probe, &r, &parent, &children, &n) != 0) framed = parent != root;
    if (children != nullptr) XFree(children);
  }
  XDestroyWindow(dpy, probe);
  XSync(dpy, False);
  // Gone from the client list again before any test looks at it.
  for (int i = 0; i < 40 && ClientListHolds(dpy, probe); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  return framed;
}

}  // namespace

XServer::XServer(bool withWindowManager, int width, int height) {
  // Xvfb chooses a free display number itself and writes it to the pipe (-displayfd): tests
  // started in parallel never race for a number, nor end up on another test's server.
  int fds[2];
  if (pipe(fds) != 0) return;
  xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                 "-noreset"});
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (xvfb_ > 0 && poll(&p, 1, kStateMs) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (number.empty()) return;
  display_ = ":" + number;
  ::Display* dpy = XOpenDisplay(display_.c_str());
  if (dpy == nullptr) return;
  XCloseDisplay(dpy);
  ok_ = !withWindowManager || StartWindowManager();
}

bool XServer::StartWindowManager() {
  ::Display* dpy = XOpenDisplay(display_.c_str());
  if (dpy == nullptr || wm_ > 0) {
    if (dpy != nullptr) XCloseDisplay(dpy);
    return false;
  }
  std::string env = "DISPLAY=" + display_;
  wm_ = Spawn({"env", env, "openbox", "--sm-disable"});
  const bool running = WaitUntil(kStateMs, [&] { return WindowManagerRunning(dpy); });
  // A probe left unframed for 250 ms is replaced by a new one.
  const bool serving =
      running && WaitUntil(kStateMs, [&] { return WindowManagerFramesAProbe(dpy); });
  XCloseDisplay(dpy);
  return serving;
}

void XServer::StopWindowManager() {
  Stop(wm_);
  wm_ = -1;
}

XServer::~XServer() {
  Stop(wm_);
  Stop(xvfb_);
}

void XServer::Export() const {
  setenv("DISPLAY", display_.c_str(), 1);
}

bool Screenshot(const std::string& display, const std::string& pngPath) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (dpy == nullptr) return false;
  Window root = DefaultRootWindow(dpy);
  XWindowAttributes attr;
  XGetWindowAttributes(dpy, root, &attr);
  XImage* img = XGetImage(dpy, root, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
  bool ok = false;
  if (img != nullptr) {
    std::vector<unsigned char> rgb(static_cast<size_t>(attr.width) * attr.height * 3);
    for (int y = 0; y < attr.height; ++y)
      for (int x = 0; x < attr.width; ++x) {
        unsigned long p = XGetPixel(img, x, y);
        unsigned char* o = &rgb[(static_cast<size_t>(y) * attr.width + x) * 3];
        o[0] = (p >> 16) & 0xFF;
        o[1] = (p >> 8) & 0xFF;
        o[2] = p & 0xFF;
      }
    ok = stbi_write_png(pngPath.c_str(), attr.width, attr.height, 3, rgb.data(), attr.width * 3) !=
         0;
    XDestroyImage(img);
  }
  XCloseDisplay(dpy);
  return ok;
}

}  // namespace testsupport
