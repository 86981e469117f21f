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

// The keysym a hardware key code types in the current layout group; a key whose keysym there
// has no virtual-key code (a non-Latin layout) takes the one of the first group, as the Latin
// letters stay the key codes under such layouts.
KeySym KeysymOfKeycode(Display* display, unsigned keycode);

// Alt and Meta keys, whose holding turns presses into system-key presses.
bool IsAltKeysym(KeySym keysym);

}  // namespace platform::x11
