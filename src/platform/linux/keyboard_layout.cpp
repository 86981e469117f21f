// The typing keys of a keymap by their X key codes, and UTF-8 decoding of one character.
#include "platform/linux/keyboard_layout.h"

#include <xkbcommon/xkbcommon.h>

namespace platform::linux_shared {

namespace {

// The rows of a PC keyboard's typing keys by X key code (evdev code + 8).
const std::vector<std::vector<xkb_keycode_t>> kRowCodes = {
    {49, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
    {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35},
    {38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 51},
    {94, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61},
};

std::string Utf8(xkb_keysym_t sym) {
  char text[16] = {};
  if (xkb_keysym_to_utf32(sym) == 0) return "";
  if (xkb_keysym_to_utf8(sym, text, sizeof text) <= 0) return "";
  return text;
}

// The character of the key's level (0 plain, 1 shifted), empty where it types none.
std::string LevelOf(xkb_keymap* keymap, xkb_keycode_t code, xkb_level_index_t level) {
  const xkb_keysym_t* syms = nullptr;
  return xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms) > 0 ? Utf8(syms[0]) : "";
}

}  // namespace

std::vector<std::vector<LayoutKey>> LayoutRowsOf(xkb_keymap* keymap) {
  std::vector<std::vector<LayoutKey>> rows;
  if (keymap == nullptr) return rows;
  for (const auto& codes : kRowCodes) {
    std::vector<LayoutKey> row;
    for (xkb_keycode_t code : codes) {
      LayoutKey key{LevelOf(keymap, code, 0), LevelOf(keymap, code, 1)};
      if (!key.plain.empty()) row.push_back(key);
    }
    rows.push_back(row);
  }
  return rows;
}

std::uint32_t CodePointOf(const std::string& character) {
  const auto* u = reinterpret_cast<const unsigned char*>(character.data());
  if (character.empty()) return 0;
  if (u[0] < 0x80) return u[0];
  const int n = u[0] >= 0xF0 ? 4 : u[0] >= 0xE0 ? 3 : 2;
  if (static_cast<int>(character.size()) < n) return 0;
  std::uint32_t c = u[0] & (0x7F >> n);
  for (int i = 1; i < n; ++i) c = (c << 6) | (u[i] & 0x3F);
  return c;
}

}  // namespace platform::linux_shared
