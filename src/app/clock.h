// The frame loop's clock: seconds from the high-resolution counter since StartClock (plus the
// value given to it), across a counter wrap; and the simulation's times.
#pragma once
#include <cstdint>
#include <functional>

namespace app {

struct ClockTimes {
  // Seconds the simulation has reached, and the clock's reading at the last look.
  double SimTime = 0;
  double ClockNow = 0;
};
extern ClockTimes Times;
inline double& SimTime = Times.SimTime;
inline double& ClockNow = Times.ClockNow;

// Restarts the clock so that ClockSeconds continues from seconds.
void StartClock(double seconds);
// Seconds since StartClock plus its argument.
double ClockSeconds();

// The simulation's catch-up: SimTime moves to at most 0.5 s behind the clock, then advances
// in fixed 5 ms steps while a step is due (reading the clock again after each), calling step
// for each one. Returns the number of steps.
int RunSimulationSteps(const std::function<void()>& step);

// The clock arithmetic over explicit counts, for ClockSeconds and its tests: seconds between
// two counter readings at that frequency, where a later reading below the earlier one means
// the signed 64-bit counter wrapped.
double CountsToSeconds(std::int64_t last, std::int64_t now, std::int64_t frequency);

}  // namespace app
