// Basic types the system uses in its platform calls: window handles, timer callbacks.
#pragma once
#include <cstdint>

namespace platform {

// A top-level window: the X11 window id (0 = none).
using HWND = std::uintptr_t;

// Thread-timer callback: window (always 0 here), message (WM_TIMER), timer id, tick time in ms.
using TIMERPROC = void (*)(HWND hwnd, std::uint32_t msg, std::uintptr_t idEvent,
                           std::uint32_t dwTime);

inline constexpr std::uint32_t WM_TIMER = 0x0113;

}  // namespace platform
