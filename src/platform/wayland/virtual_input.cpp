// Input made for other programs in a Wayland session, where the compositor offers it (the
// wlroots ones): pointer motion, buttons and wheel steps through a virtual pointer, keys
// through a virtual keyboard with a keymap of our own. The pointer's position is the one last
// set or seen. What is held when the program ends is released first.
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <set>

#include "platform/linux/us_keymap.h"
#include "platform/linux/wheel_notches.h"
#include "platform/loop.h"
#include "platform/wayland/kwin_input.h"
#include "platform/wayland/virtual_keyboard.h"
#include "platform/wayland/wayland_backends.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace platform::wayland {

namespace {

std::uint32_t NowMs() {
  return GetTickCount();
}

class VirtualPointer final : public PointerBackend {
 public:
  bool GetCursorPos(POINT* point) override {
    *point = PointerPosition();
    return true;
  }

  bool SetCursorPos(std::int32_t x, std::int32_t y) override {
    if (Device() == nullptr) return false;
    MoveTo(x, y);
    Flush();
    return true;
  }

  void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                   std::uintptr_t) override {
    if (Device() == nullptr) return;
    if ((flags & MOUSEEVENTF_MOVE) != 0) {
      const POINT at = PointerPosition();
      MoveTo(at.x + dx, at.y + dy);
    }
    if ((flags & MOUSEEVENTF_LEFTDOWN) != 0) Button(BTN_LEFT, true);
    if ((flags & MOUSEEVENTF_LEFTUP) != 0) Button(BTN_LEFT, false);
    if ((flags & MOUSEEVENTF_RIGHTDOWN) != 0) Button(BTN_RIGHT, true);
    if ((flags & MOUSEEVENTF_RIGHTUP) != 0) Button(BTN_RIGHT, false);
    if ((flags & MOUSEEVENTF_MIDDLEDOWN) != 0) Button(BTN_MIDDLE, true);
    if ((flags & MOUSEEVENTF_MIDDLEUP) != 0) Button(BTN_MIDDLE, false);
    // Away from the user is up on the wheel, negative on Wayland's vertical axis.
    if ((flags & MOUSEEVENTF_WHEEL) != 0)
      Wheel(WL_POINTER_AXIS_VERTICAL_SCROLL, vertical_.Take(-data));
    if ((flags & MOUSEEVENTF_HWHEEL) != 0)
      Wheel(WL_POINTER_AXIS_HORIZONTAL_SCROLL, horizontal_.Take(data));
    Flush();
  }

  // Makes the device now, so that clients have the seat's pointer before the first motion.
  void Prepare() { Device(); }

  void ReleaseAll() {
    if (pointer_ == nullptr) return;
    const std::set<unsigned> held = held_;
    for (unsigned button : held) Button(button, false);
    Flush();
  }

 private:
  zwlr_virtual_pointer_v1* Device() {
    WatchSeat();
    if (pointer_ == nullptr && Session().virtualPointers != nullptr)
      pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(Session().virtualPointers,
                                                                        BoundSeat());
    return pointer_;
  }

  // Absolute motion over the output, clamped to it.
  void MoveTo(std::int32_t x, std::int32_t y) {
    const Output& o = Session().outputInfo;
    if (o.width <= 0 || o.height <= 0) return;
    x = std::clamp(x, o.x, o.x + o.width - 1);
    y = std::clamp(y, o.y, o.y + o.height - 1);
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, NowMs(), static_cast<std::uint32_t>(x - o.x), static_cast<std::uint32_t>(y - o.y),
        static_cast<std::uint32_t>(o.width), static_cast<std::uint32_t>(o.height));
    zwlr_virtual_pointer_v1_frame(pointer_);
    NotePointerPosition(POINT{x, y});
  }

  void Button(unsigned button, bool down) {
    if (down)
      held_.insert(button);
    else
      held_.erase(button);
    zwlr_virtual_pointer_v1_button(
        pointer_, NowMs(), button,
        down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  // Whole notches, positive along the axis.
  void Wheel(std::uint32_t axis, std::int32_t notches) {
    if (notches == 0) return;
    zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(pointer_, NowMs(), axis, wl_fixed_from_int(10 * notches),
                                          notches);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  std::set<unsigned> held_;
  linux_shared::WheelNotches vertical_, horizontal_;
};

// Keys through a virtual keyboard whose keymap is the plain US layout of our own, so that each
// code's keysym has a known key whatever the user's layout.
class VirtualKeyboard final : public KeyboardBackend {
 public:
  void keybd_event(std::uint8_t vk, std::uint8_t, std::uint32_t flags, std::uintptr_t) override {
    const std::uint32_t code = KeyCodeOf(vk);
    if (code == 0 || !device_.Ready(linux_shared::UsKeymap())) return;
    device_.Key(code, (flags & KEYEVENTF_KEYUP) == 0);
    Flush();
  }

  std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) override {
    return mapType == MAPVK_VK_TO_VSC ? KeyCodeOf(code) : 0;
  }

  // Makes the device now, so that clients have the seat's keyboard before the first key.
  void Prepare() { device_.Ready(linux_shared::UsKeymap()); }

  void ReleaseAll() { device_.ReleaseAll(); }

 private:
  std::uint32_t KeyCodeOf(std::uint32_t vk) { return linux_shared::UsKeyCode(vk); }

  VirtualKeyboardDevice device_;
};

VirtualPointer* pointerBackend = nullptr;
VirtualKeyboard* keyboardBackend = nullptr;

}  // namespace

PointerBackend& WaylandPointer() {
  if (pointerBackend == nullptr) pointerBackend = new VirtualPointer;  // lives for the process
  return *pointerBackend;
}

KeyboardBackend& WaylandKeyboard() {
  if (keyboardBackend == nullptr) keyboardBackend = new VirtualKeyboard;
  return *keyboardBackend;
}

// KWin's fake input is a device of the compositor's own, which clients have before it is used.
void PrepareSimulatedInput() {
  if (Session().virtualPointers == nullptr) return;
  static_cast<VirtualPointer&>(WaylandPointer()).Prepare();
  static_cast<VirtualKeyboard&>(WaylandKeyboard()).Prepare();
  Flush();
}

void ReleaseSimulatedInput() {
  if (pointerBackend != nullptr) pointerBackend->ReleaseAll();
  if (keyboardBackend != nullptr) keyboardBackend->ReleaseAll();
  ReleaseKWinInput();
}

}  // namespace platform::wayland
