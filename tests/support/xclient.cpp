// The test's own X11 client.
#include "support/xclient.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <set>
#include <thread>

#include "support/process.h"

namespace testsupport {

namespace {

// The test clients' connections: windows of the program under test come and go while a test
// reads them, so an X error on one of these is a failed request, never the end of the test
// process (Xlib's default handler exits, leaving its servers and children behind). Errors of
// other connections go on to the handler found before.
std::set<Display*>& ClientDisplays() {
  static std::set<Display*> displays;
  return displays;
}
XErrorHandler previousHandler = nullptr;

int OnClientError(Display* display, XErrorEvent* error) {
  if (ClientDisplays().count(display) != 0) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void SendRootMessage(::Display* dpy, Window w, const char* type, long d0, long d1) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, type, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = d0;
  e.xclient.data.l[1] = d1;
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  XFlush(dpy);
}

XClient::XClient(const std::string& display) {
  dpy_ = XOpenDisplay(display.c_str());
  if (dpy_ == nullptr) return;
  ClientDisplays().insert(dpy_);
  // Once per process, so that the chain of handlers never loops.
  static const bool installed = [] {
    previousHandler = XSetErrorHandler(&OnClientError);
    return true;
  }();
  static_cast<void>(installed);
}

XClient::~XClient() {
  if (dpy_ == nullptr) return;
  ClientDisplays().erase(dpy_);
  XCloseDisplay(dpy_);
}

std::string XClient::Title(Window w) {
  Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
  Atom netName = XInternAtom(dpy_, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(dpy_, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && type == utf8) {
    title.assign(reinterpret_cast<char*>(data), count);
  } else {
    char* name = nullptr;
    if (XFetchName(dpy_, w, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  if (data != nullptr) XFree(data);
  return title;
}

std::vector<Window> XClient::FindWindows(const std::string& cls, const std::string& title) {
  std::vector<Window> found;
  std::vector<Window> pending{DefaultRootWindow(dpy_)};
  while (!pending.empty()) {
    Window w = pending.back();
    pending.pop_back();
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(dpy_, w, &root, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n; ++i) pending.push_back(children[i]);
      if (children != nullptr) XFree(children);
    }
    XClassHint hint{};
    if (!XGetClassHint(dpy_, w, &hint)) continue;
    bool match = hint.res_class != nullptr && cls == hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    XWindowAttributes attr;
    if (match && XGetWindowAttributes(dpy_, w, &attr) && attr.map_state == IsViewable &&
        (title.empty() || Title(w) == title))
      found.push_back(w);
  }
  return found;
}

Window XClient::WaitForWindow(const std::string& cls, const std::string& title, int timeoutMs) {
  Window w = 0;
  WaitUntil(timeoutMs, [&] {
    auto all = FindWindows(cls, title);
    w = all.empty() ? 0 : all.front();
    return w != 0;
  });
  return w;
}

std::vector<std::string> XClient::AtomList(Window w, const char* property) {
  std::vector<std::string> names;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, property, False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      char* name = XGetAtomName(dpy_, atoms[i]);
      if (name != nullptr) {
        names.emplace_back(name);
        XFree(name);
      }
    }
  }
  if (data != nullptr) XFree(data);
  return names;
}

bool XClient::Geometry(Window w, int& x, int& y, int& width, int& height) {
  XWindowAttributes attr;
  if (!XGetWindowAttributes(dpy_, w, &attr)) return false;
  Window child;
  XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  width = attr.width;
  height = attr.height;
  return true;
}

void XClient::KeyTap(const char* keysymName) {
  Key(keysymName, true);
  Key(keysymName, false);
}

void XClient::Key(const char* keysymName, bool down) {
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XStringToKeysym(keysymName)), down ? True : False,
                    CurrentTime);
  Sync();
}

void XClient::MoveTo(int x, int y) {
  XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
  Sync();
}

void XClient::Click(int button, int count) {
  for (int i = 0; i < count; ++i) {
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XFlush(dpy_);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  Sync();
}

void XClient::Sync() {
  XSync(dpy_, False);
}

}  // namespace testsupport
