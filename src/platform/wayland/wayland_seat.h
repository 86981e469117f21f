// The seat's keyboard and pointer on the program's surfaces: keys feed the keyboard hooks,
// buttons, double clicks and motion the forms' mouse events, the wheel the main window's
// procedure. No client sees input given to another, so the keys are those typed while the
// world's surface holds the keyboard.
#pragma once
#include <wayland-client.h>

#include "platform/types.h"

namespace platform::wayland {

// Starts listening to the seat (once; later calls do nothing).
void WatchSeat();
// The seat once watched, else nullptr.
wl_seat* BoundSeat();
// Where the pointer last was: over one of our surfaces (whose origin is the output's), or
// where we last put it; the output's centre before either. Clients are told no more.
POINT PointerPosition();
// Records where the program put the pointer.
void NotePointerPosition(POINT point);

}  // namespace platform::wayland
