// Input made for other programs in a Wayland session, where the compositor offers it (the
// wlroots ones): pointer motion, buttons and wheel steps through a virtual pointer, keys
// through a virtual keyboard with a keymap of our own. What is held when the program ends is
// released first.
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <set>

#include "platform/linux/us_keymap.h"
#include "platform/loop.h"
#include "platform/wayland/kwin_input.h"
#include "platform/wayland/simulated_pointer.h"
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

class VirtualPointer final : public SimulatedPointer {
 public:
  // Makes the device now, so that clients have the seat's pointer before the first motion.
  void Prepare() { Ready(); }

 private:
  bool Ready() override {
    WatchSeat();
    if (pointer_ == nullptr && Session().virtualPointers != nullptr)
      pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(Session().virtualPointers,
                                                                        BoundSeat());
    return pointer_ != nullptr;
  }

  void MoveDevice(std::int32_t x, std::int32_t y) override {
    const Output& o = Session().outputInfo;
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, NowMs(), static_cast<std::uint32_t>(x - o.x), static_cast<std::uint32_t>(y - o.y),
        static_cast<std::uint32_t>(o.width), static_cast<std::uint32_t>(o.height));
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  void ButtonDevice(std::uint32_t code, bool down) override {
    zwlr_virtual_pointer_v1_button(
        pointer_, NowMs(), code,
        down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  void WheelDevice(std::uint32_t axis, std::int32_t notches) override {
    zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(pointer_, NowMs(), axis, wl_fixed_from_int(10 * notches),
                                          notches);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  zwlr_virtual_pointer_v1* pointer_ = nullptr;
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
  // The program ends next: the releases must reach the compositor before the connection
  // closes.
  HandledWithin(1000);
}

}  // namespace platform::wayland
