// Module-wide state of the application core that several modules read: the screen size
// (written by display geometry) and the main form's shared flags (each written by the module
// named beside it).
#pragma once
#include "platform/types.h"

namespace app {

// Size of the main window's back buffer: the primary work area (display geometry).
extern int ScreenWidth;
extern int ScreenHeight;

// A gamepad is connected (gamepad).
extern bool isconnected;
// The world simulates and draws (frame loop).
extern bool WorldActive;
// The gamepad drives the desktop (frame loop).
extern bool DesktopMode;
// Gates for simulated input (shell watching).
extern bool SimulateInput;
extern bool PointerFrozen;
// The gamepad's Back button is held (gamepad).
extern bool BackHeld;
// The next shot asks for a context menu (main form, icon activation).
extern bool RightClickPending;
// The window the right stick moves or sizes (input simulation).
extern platform::HWND DragTarget;
// Walking keys held by the mouse buttons (main form).
extern bool KeyLeft;
extern bool KeyRight;

}  // namespace app
