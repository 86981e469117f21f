// The wheel's whole notches for simulated input: parts of a notch wait for the rest, so that a
// slow trigger scrolls in steps, as under X11.
#pragma once
#include <cstdint>

#include "platform/pointer.h"

namespace platform::linux_shared {

class WheelNotches {
 public:
  // Adds amount (WHEEL_DELTA a notch) and returns the whole notches now due, keeping the rest.
  std::int32_t Take(std::int32_t amount) {
    pending_ += amount;
    const std::int32_t notches = pending_ / WHEEL_DELTA;
    pending_ -= notches * WHEEL_DELTA;
    return notches;
  }

 private:
  std::int32_t pending_ = 0;
};

}  // namespace platform::linux_shared
