// Double clicks: left presses counted by the times the display server gave them, so that a
// slow frame between reading the first press and the second does not split a double click.
#pragma once
#include <cstdint>
#include <cstdlib>

namespace platform {

class ClickCount {
 public:
  // Two left presses this close in time (ms) and place (pixels) make a double click.
  static constexpr std::uint32_t kDoubleClickMs = 500;
  static constexpr int kDoubleClickRadius = 32;

  // Counts a left press at the server's time (ms, wrapping) and place; true when it ends a
  // double click (the second, fourth, ... press of a run).
  bool Press(std::uint32_t timeMs, int x, int y) {
    const bool near =
        std::abs(x - lastX_) <= kDoubleClickRadius && std::abs(y - lastY_) <= kDoubleClickRadius;
    clicks_ = clicks_ > 0 && near && timeMs - lastTime_ <= kDoubleClickMs ? clicks_ + 1 : 1;
    lastTime_ = timeMs;
    lastX_ = x;
    lastY_ = y;
    return clicks_ % 2 == 0;
  }

 private:
  std::uint32_t lastTime_ = 0;
  int lastX_ = 0, lastY_ = 0;
  int clicks_ = 0;
};

}  // namespace platform
