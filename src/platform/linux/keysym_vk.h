// Virtual-key codes of X keys: a key is named by the keysym it produces in the keyboard
// layout in use (its first level), as the system's key codes name the letter a key types.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

// The virtual-key code of a keysym (either letter case), 0 when it has none.
std::uint32_t VirtualKeyFromKeysym(KeySym keysym);

// The keysym that stands for a virtual-key code (lower case for letters), NoSymbol when none.
KeySym KeysymFromVirtualKey(std::uint32_t vk);

// The keysym a key stands for in the key hooks, from the keysym of its first level in each of
// its layout groups (keysymAt(group), groups of them): the current group's, or where that has
// no virtual-key code (a non-Latin layout) the first group's that has one, as the Latin
// letters stay the key codes under such layouts whichever group comes first; the current
// group's when none has.
template <typename KeysymAt>
KeySym HookKeysym(int current, int groups, const KeysymAt& keysymAt) {
  const KeySym own = keysymAt(current);
  if (VirtualKeyFromKeysym(own) != 0) return own;
  for (int group = 0; group < groups; ++group)
    if (const KeySym other = keysymAt(group); VirtualKeyFromKeysym(other) != 0) return other;
  return own;
}

// The keysym a hardware key code stands for in the key hooks (HookKeysym) in the current group.
KeySym KeysymOfKeycode(Display* display, unsigned keycode);

// Alt and Meta keys, whose holding turns presses into system-key presses.
bool IsAltKeysym(KeySym keysym);

}  // namespace platform::x11
