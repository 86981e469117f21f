// Module-wide state of the application core that several modules read: the screen size
// (written by display geometry), the settings the main form's load fixes, and the main form's
// shared flags (each written by the module named beside it).
#pragma once
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace app {

// Size of the main window's back buffer: the primary monitor (display geometry).
extern int ScreenWidth;
extern int ScreenHeight;
// Centre of the primary monitor (display geometry).
extern platform::POINT ScreenCentre;

// Key codes of walking (main form's load, then the settings): W, S, A, D by default.
extern std::int32_t KeyForward;
extern std::int32_t KeyBack;
extern std::int32_t KeyLeft;
extern std::int32_t KeyRight;
// The map file (main form's load).
extern std::string MapPath;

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

}  // namespace app
