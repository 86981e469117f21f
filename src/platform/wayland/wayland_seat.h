// The seat's keyboard and pointer on the program's surfaces: keys feed the keyboard hooks,
// buttons, double clicks and motion the forms' mouse events, the wheel the main window's
// procedure. No client sees input given to another, so the keys are those typed while the
// world's surface holds the keyboard.
#pragma once
#include <wayland-client.h>

#include <cstdint>

#include "platform/types.h"

struct xkb_keymap;
struct zwp_virtual_keyboard_v1;

namespace platform::wayland {

// Starts listening to the seat (once; later calls do nothing).
void WatchSeat();
// The seat once watched, else nullptr.
wl_seat* BoundSeat();
// Where the pointer last was: over one of our surfaces (whose origin is the output's), or
// where we last put it; the output's centre before either. Clients are told no more.
POINT PointerPosition();
// The form whose surface holds the keyboard, 0 when none of ours does.
HWND KeyboardForm();
// Records where the program put the pointer.
void NotePointerPosition(POINT point);

// Gives a virtual keyboard of ours its keymap; false when it cannot be sent. The seat's keymap
// becomes that one whenever the keyboard types, and is then not the user's layout.
bool SendKeymap(zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap);
// The keymap of the user's own keyboard: the last one the seat gave that is none of ours;
// nullptr before one came.
xkb_keymap* UserKeymap();

// The keysym a key (an X key code: evdev code + 8) stands for in the key hooks while the
// keymap's layout is in use (platform/linux/keysym_vk.h says which).
std::uint32_t HookKeysym(xkb_keymap* keymap, std::uint32_t keycode, std::uint32_t layout);

}  // namespace platform::wayland
