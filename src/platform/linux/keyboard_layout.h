// The keyboard on screen's view of a keymap: the typing keys of a PC keyboard row by row with
// the characters they type (xkbcommon), and the code point of a character it strikes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_keyboard.h"

struct xkb_keymap;

namespace platform::linux_shared {

// The digit row and the three letter rows (the ISO key left of Z included where the layout has
// it) of the keymap's first layout, each left to right, without keys that type nothing.
std::vector<std::vector<LayoutKey>> LayoutRowsOf(xkb_keymap* keymap);

// The code point of a character given as UTF-8; 0 for an empty or cut-off one.
std::uint32_t CodePointOf(const std::string& character);

}  // namespace platform::linux_shared
