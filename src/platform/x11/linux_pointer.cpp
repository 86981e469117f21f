// The pointer on linux: XQueryPointer and XWarpPointer on the root window, simulated input
// through XTest. Motion is sent as an absolute position so the server's acceleration does not
// change the step; wheel notches are buttons 4/5 (vertical) and 6/7 (horizontal).
#include <X11/extensions/XTest.h>

#include <cstdlib>

#include "platform/x11/held_input.h"
#include "platform/x11/x11.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

void Button(Display* d, unsigned button, bool press) {
  x11::FakeButton(d, button, press);
}

// Wheel data in units of WHEEL_DELTA per notch; the core protocol scrolls by whole notches,
// so the parts of a notch add up until one is complete (a turn of direction starts afresh).
void Wheel(Display* d, std::int32_t data, unsigned positive, unsigned negative,
           std::int32_t& pending) {
  if ((pending > 0 && data < 0) || (pending < 0 && data > 0)) pending = 0;
  pending += data;
  const int notches = pending / WHEEL_DELTA;
  pending -= notches * WHEEL_DELTA;
  const unsigned button = notches > 0 ? positive : negative;
  for (int i = 0; i < std::abs(notches); ++i) {
    Button(d, button, true);
    Button(d, button, false);
  }
}

class LinuxPointerBackend final : public PointerBackend {
 public:
  bool GetCursorPos(POINT* point) override {
    Display* d = x11::Connection();
    if (d == nullptr) return false;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(d, x11::Root(), &root, &child, &rx, &ry, &wx, &wy, &mask)) return false;
    *point = POINT{rx, ry};
    return true;
  }

  bool SetCursorPos(std::int32_t x, std::int32_t y) override {
    Display* d = x11::Connection();
    if (d == nullptr) return false;
    XWarpPointer(d, None, x11::Root(), 0, 0, 0, 0, x, y);
    XFlush(d);
    return true;
  }

  void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                   std::uintptr_t) override {
    Display* d = x11::Connection();
    if (d == nullptr) return;
    POINT at;
    if ((flags & MOUSEEVENTF_MOVE) != 0 && GetCursorPos(&at))
      XTestFakeMotionEvent(d, -1, at.x + dx, at.y + dy, CurrentTime);
    if ((flags & MOUSEEVENTF_LEFTDOWN) != 0) Button(d, 1, true);
    if ((flags & MOUSEEVENTF_LEFTUP) != 0) Button(d, 1, false);
    if ((flags & MOUSEEVENTF_RIGHTDOWN) != 0) Button(d, 3, true);
    if ((flags & MOUSEEVENTF_RIGHTUP) != 0) Button(d, 3, false);
    if ((flags & MOUSEEVENTF_MIDDLEDOWN) != 0) Button(d, 2, true);
    if ((flags & MOUSEEVENTF_MIDDLEUP) != 0) Button(d, 2, false);
    if ((flags & MOUSEEVENTF_WHEEL) != 0) Wheel(d, data, 4, 5, pendingVertical_);
    if ((flags & MOUSEEVENTF_HWHEEL) != 0) Wheel(d, data, 7, 6, pendingHorizontal_);
    XFlush(d);
  }

 private:
  std::int32_t pendingVertical_ = 0;
  std::int32_t pendingHorizontal_ = 0;
};

}  // namespace

PointerBackend& LinuxPointer() {
  static auto* backend = new LinuxPointerBackend;
  return *backend;
}

}  // namespace platform
