// A virtual keyboard of ours on the seat.
#include "platform/wayland/virtual_keyboard.h"

#include "platform/loop.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"
#include "virtual-keyboard-unstable-v1-client.h"

namespace platform::wayland {

bool VirtualKeyboardDevice::Ready(xkb_keymap* keymap) {
  if (keyboard_ != nullptr) return true;
  WatchSeat();
  if (Session().virtualKeyboards == nullptr || BoundSeat() == nullptr || keymap == nullptr)
    return false;
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(Session().virtualKeyboards,
                                                                      BoundSeat());
  if (!SendKeymap(keyboard_, keymap)) {
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    keyboard_ = nullptr;
  }
  return keyboard_ != nullptr;
}

bool VirtualKeyboardDevice::ChangeKeymap(xkb_keymap* keymap) {
  return keyboard_ != nullptr && keymap != nullptr && SendKeymap(keyboard_, keymap);
}

void VirtualKeyboardDevice::Key(std::uint32_t code, bool down) {
  if (keyboard_ == nullptr) return;
  if (down)
    held_.insert(code);
  else
    held_.erase(code);
  zwp_virtual_keyboard_v1_key(
      keyboard_, GetTickCount(), code - 8,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void VirtualKeyboardDevice::ReleaseAll() {
  if (keyboard_ == nullptr) return;
  const std::set<std::uint32_t> held = held_;
  for (std::uint32_t code : held) Key(code, false);
  Flush();
}

}  // namespace platform::wayland
