// The low-battery notice: which battery texts call for it and how often it may show.
#include <gtest/gtest.h>

#include "input/clsXInputBatteryNotice.h"

namespace {

TEST(BatteryNotice, LowOrDeadAtMostOnceAMinute) {
  input::BatteryNoticeGate gate;
  const struct {
    const char* text;
    std::uint32_t nowMs;
    bool due;
  } steps[] = {
      {"WiredFull", 10000, false},
      {"ChargingGood", 20000, false},
      {"", 30000, false},
      {"AlkalineLow", 40000, true},
      {"AlkalineLow", 50000, false},
      {"RechargeableDead", 90000, false},
      {"RechargeableDead", 100000, true},
      {"AlkalineGood", 170000, false},
      {"Low", 170000, true},
      // The tick count wraps after 49.7 days.
      {"AlkalineLow", 0xFFFFFFF0u, true},
      {"AlkalineLow", 20000, false},
      {"AlkalineLow", 60000, true},
  };
  for (const auto& s : steps)
    EXPECT_EQ(gate.Due(s.text, s.nowMs), s.due) << s.text << " " << s.nowMs;
}

}  // namespace
