// A plain US keyboard layout of our own (xkbcommon), for keyboards this program makes: each
// virtual-key code is struck as the key that types its keysym there, whatever the user's
// layout (a compositor's virtual keyboard takes this keymap; a uinput device's keys are
// evdev codes, which the US layout names).
#pragma once
#include <cstdint>

struct xkb_keymap;

namespace platform::linux_shared {

// The layout, made on first use and kept for the process; nullptr when xkbcommon has none.
xkb_keymap* UsKeymap();
// The layout's X key code (evdev code + 8) whose first level types vk's keysym; 0 when none.
std::uint32_t UsKeyCode(std::uint32_t vk);

}  // namespace platform::linux_shared
