// When to tell the user that the gamepad's battery runs low: on a battery text (BatteryText)
// that ends in "Low" or "Dead", at most once a minute.
#pragma once
#include <cstdint>
#include <string>

namespace input {

// The notice the main form shows on its console.
inline constexpr const char* BatteryLowNotice = "Battery low";

class BatteryNoticeGate {
 public:
  // True when the notice is to show now; nowMs is the tick count (GetTickCount).
  bool Due(const std::string& batteryText, std::uint32_t nowMs);

 private:
  static constexpr std::uint32_t kQuietMs = 60000;
  bool shown_ = false;
  std::uint32_t lastMs_ = 0;
};

}  // namespace input
