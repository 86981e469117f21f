// A virtual keyboard of ours (wlroots' protocol) with a keymap of our own, and the keys it
// holds, so that they can all be let go.
#pragma once
#include <cstdint>
#include <set>

struct xkb_keymap;
struct zwp_virtual_keyboard_v1;

namespace platform::wayland {

class VirtualKeyboardDevice {
 public:
  // Makes the device with this keymap on first use; false where the compositor offers none.
  bool Ready(xkb_keymap* keymap);
  bool Made() const { return keyboard_ != nullptr; }
  // Gives the device made a new keymap (with no key held); false when it cannot be sent.
  bool ChangeKeymap(xkb_keymap* keymap);
  // A key (an X key code: evdev code + 8) pressed or released; sent at the next flush.
  void Key(std::uint32_t code, bool down);
  // Releases every key it holds and sends that.
  void ReleaseAll();

 private:
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  std::set<std::uint32_t> held_;
};

}  // namespace platform::wayland
