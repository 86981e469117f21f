// Basic types the system uses in its platform calls: window handles, rectangles, points,
// timer callbacks.
#pragma once
#include <cstdint>

namespace platform {

// A top-level window: the X11 window id (0 = none).
using HWND = std::uintptr_t;

// Thread-timer callback: window (always 0 here), message (WM_TIMER), timer id, tick time in ms.
using TIMERPROC = void (*)(HWND hwnd, std::uint32_t msg, std::uintptr_t idEvent,
                           std::uint32_t dwTime);

inline constexpr std::uint32_t WM_TIMER = 0x0113;

// A rectangle in screen pixels; right and bottom are exclusive.
struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const RECT&) const = default;
};

// A point in screen pixels.
struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const POINT&) const = default;
};

}  // namespace platform
