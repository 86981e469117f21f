// The low-battery notice's timing.
#include "input/clsXInputBatteryNotice.h"

namespace input {

namespace {
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

bool BatteryNoticeGate::Due(const std::string& batteryText, std::uint32_t nowMs) {
  if (!EndsWith(batteryText, "Low") && !EndsWith(batteryText, "Dead")) return false;
  // Unsigned difference: correct across the tick count's wrap.
  if (shown_ && nowMs - lastMs_ < kQuietMs) return false;
  shown_ = true;
  lastMs_ = nowMs;
  return true;
}

}  // namespace input
