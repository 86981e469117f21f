// Walking by the mouse wheel: the main window's wheel messages are seen (before the window's
// own handling) by a replacement window procedure that records the last delta; the main
// form's two wheel timers turn it into the held forward or back key.
#pragma once
#include <cstdint>

#include "platform/window_procs.h"

namespace input {

// Delta of the last wheel message, 120 per notch, positive away from the user; 0 when idle.
extern std::int32_t WheelDelta;

// Puts WheelWndProc in front of the window's procedure, keeping the one before in the window
// property "PrevWndProc".
void InstallWheelHook(platform::HWND hwnd);
// Puts the procedure kept in "PrevWndProc" back and removes the property.
void RemoveWheelHook(platform::HWND hwnd);
// Records the delta of WM_MOUSEWHEEL, then hands every message to the kept procedure.
platform::LRESULT WheelWndProc(platform::HWND hwnd, std::uint32_t msg, platform::WPARAM wParam,
                               platform::LPARAM lParam);

}  // namespace input
