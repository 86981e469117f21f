// XTest keys and buttons with a record of what is held, the driver's windows, the held check.
#include "soak_input.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "support/xclient.h"

namespace soak {

namespace {
unsigned Code(Display* dpy, const char* keysymName) {
  return XKeysymToKeycode(dpy, XStringToKeysym(keysymName));
}
}  // namespace

void Hands::KeyDown(const char* keysymName) {
  const unsigned code = Code(dpy_, keysymName);
  if (code == 0) return;
  XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
  keys_.insert(code);
  XFlush(dpy_);
}

void Hands::KeyUp(const char* keysymName) {
  const unsigned code = Code(dpy_, keysymName);
  if (code == 0) return;
  XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
  keys_.erase(code);
  XFlush(dpy_);
}

void Hands::KeyTap(const char* keysymName) {
  KeyDown(keysymName);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  KeyUp(keysymName);
}

void Hands::ButtonDown(unsigned button) {
  XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
  buttons_.insert(button);
  XFlush(dpy_);
}

void Hands::ButtonUp(unsigned button) {
  XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
  buttons_.erase(button);
  XFlush(dpy_);
}

void Hands::Click(unsigned button) {
  ButtonDown(button);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ButtonUp(button);
}

void Hands::MoveTo(int x, int y) {
  XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
  XFlush(dpy_);
}

void Hands::ReleaseAll() {
  for (unsigned code : keys_) XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
  for (unsigned b : buttons_) XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
  keys_.clear();
  buttons_.clear();
  XSync(dpy_, False);
}

OwnWindows::OwnWindows(Display* dpy, int screenWidth, int screenHeight) : dpy_(dpy) {
  for (int i = 0; i < 2; ++i) {
    const int x = screenWidth - 220 * (i + 1), y = screenHeight - 170;
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, 200, 140, 0, 0,
                                   i == 0 ? 0xe0c8a0 : 0xa0c8e0);
    XClassHint hint{const_cast<char*>("soak-window"), const_cast<char*>("TarvelSoak")};
    XSetClassHint(dpy, w, &hint);
    XStoreName(dpy, w, i == 0 ? "Soak window 1" : "Soak window 2");
    // Placed where asked: the window manager keeps positions the user gave.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x;
    size.y = y;
    size.width = 200;
    size.height = 140;
    XSetWMNormalHints(dpy, w, &size);
    XMapWindow(dpy, w);
    windows_.push_back(w);
  }
  XSync(dpy, False);
}

OwnWindows::~OwnWindows() {
  for (Window w : windows_) XDestroyWindow(dpy_, w);
  XSync(dpy_, False);
}

void OwnWindows::Activate(std::size_t which) {
  // Source 2, a request from a pager: honoured whatever has the focus.
  testsupport::SendRootMessage(dpy_, windows_[which % windows_.size()], "_NET_ACTIVE_WINDOW", 2,
                               CurrentTime);
}

std::vector<std::string> HeldKeysAndButtons(Display* dpy) {
  std::vector<std::string> held;
  char keys[32] = {};
  XQueryKeymap(dpy, keys);
  for (int code = 8; code < 256; ++code) {
    if ((keys[code / 8] & (1 << (code % 8))) == 0) continue;
    const KeySym sym = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(code), 0, 0);
    const char* name = sym != NoSymbol ? XKeysymToString(sym) : nullptr;
    held.push_back("key " + (name != nullptr ? std::string(name) : std::to_string(code)));
  }
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &mask);
  const unsigned buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
  for (int b = 0; b < 5; ++b)
    if ((mask & buttonMasks[b]) != 0) held.push_back("button " + std::to_string(b + 1));
  return held;
}

}  // namespace soak
