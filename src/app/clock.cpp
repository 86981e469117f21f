// The frame loop's clock over QueryPerformanceCounter.
#include "app/clock.h"

#include <limits>

#include "platform/loop.h"

namespace app {

ClockTimes Times;

namespace {
std::int64_t frequency = platform::PerformanceFrequency;
constexpr std::int64_t largestCount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t smallestCount = std::numeric_limits<std::int64_t>::min();
std::int64_t lastCount = 0;
double elapsedSeconds = 0;
}  // namespace

double CountsToSeconds(std::int64_t last, std::int64_t now, std::int64_t freq) {
  const double f = static_cast<double>(freq);
  if (now >= last) return static_cast<double>(now - last) / f;
  // Wrapped: from last up to the largest count, then from the smallest up to now; counted in
  // unsigned 64-bit arithmetic, where neither span can overflow.
  const std::uint64_t toTop =
      static_cast<std::uint64_t>(largestCount) - static_cast<std::uint64_t>(last);
  const std::uint64_t fromBottom =
      static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(smallestCount);
  return static_cast<double>(toTop + fromBottom) / f;
}

void StartClock(double seconds) {
  lastCount = platform::QueryPerformanceCounter();
  frequency = platform::PerformanceFrequency;
  elapsedSeconds = seconds;
}

double ClockSeconds() {
  const std::int64_t now = platform::QueryPerformanceCounter();
  elapsedSeconds += CountsToSeconds(lastCount, now, frequency);
  lastCount = now;
  return elapsedSeconds;
}

int RunSimulationSteps(const std::function<void()>& step) {
  constexpr double kStep = 0.005;
  ClockNow = ClockSeconds();
  if (SimTime + kStep * 100 < ClockNow) SimTime = ClockNow - 0.5;
  int steps = 0;
  ClockNow = ClockSeconds();
  while (SimTime + kStep < ClockNow) {
    SimTime += kStep;
    step();
    ++steps;
    ClockNow = ClockSeconds();
  }
  return steps;
}

}  // namespace app
