// The seat's keyboard and pointer on the program's surfaces: keys feed the keyboard hooks,
// buttons, double clicks and motion the forms' mouse events, the wheel the main window's
// procedure. No client sees input given to another, so the keys are those typed while the
// world's surface holds the keyboard.
#pragma once
#include "platform/types.h"

namespace platform::wayland {

// Starts listening to the seat (once; later calls do nothing).
void WatchSeat();
// The pointer's last position over one of our surfaces, in the surface's pixels; false before
// the pointer was ever over one.
bool PointerPosition(POINT* point);

}  // namespace platform::wayland
