// Figures of the message loop: ticks per second of a 1 ms timer over 1 s (about 100: thread
// timers tick no faster than every 10 ms; goal at least 90, the loop keeping up), the process
// CPU time of an idle loop over 2 s (near 0: the loop blocks in poll), and the share of a core
// that three 1 ms timers with empty handlers take, the loop's part of a paused world (the
// frame loop, the gamepad poll and the wheel timer).
#include <time.h>

#include "platform/loop.h"
#include "report/report.h"

namespace {

const bench::Figure kTicks{"timer_1ms_ticks_per_second", "per_s", bench::AtLeast(90), ""};
const bench::Figure kIdle{"idle_loop_cpu_ms_over_2s", "ms", {}, ""};
const bench::Figure kThree{"three_1ms_timers_cpu_percent", "%", {}, ""};
constexpr int kRounds = 5;

long ticks = 0;
void OnTick(platform::HWND, std::uint32_t, std::uintptr_t, std::uint32_t) {
  ++ticks;
}
void OnStop(platform::HWND, std::uint32_t, std::uintptr_t id, std::uint32_t) {
  platform::KillTimer(0, id);
  platform::PostQuitMessage(0);
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

double TicksPerSecond() {
  ticks = 0;
  auto tick = platform::SetTimer(0, 0, 1, &OnTick);
  platform::SetTimer(0, 0, 1000, &OnStop);
  std::int64_t start = platform::QueryPerformanceCounter();
  platform::RunMessageLoop();
  double seconds = (platform::QueryPerformanceCounter() - start) / 1e9;
  platform::KillTimer(0, tick);
  return ticks / seconds;
}

double IdleCpuMilliseconds() {
  double cpu0 = CpuSeconds();
  platform::SetTimer(0, 0, 2000, &OnStop);
  platform::RunMessageLoop();
  return (CpuSeconds() - cpu0) * 1000;
}

double ThreeTimersCpuPercent() {
  std::uintptr_t timers[3];
  for (auto& t : timers) t = platform::SetTimer(0, 0, 1, &OnTick);
  const double cpu0 = CpuSeconds();
  platform::SetTimer(0, 0, 2000, &OnStop);
  platform::RunMessageLoop();
  const double percent = (CpuSeconds() - cpu0) / 2 * 100;
  for (auto t : timers) platform::KillTimer(0, t);
  return percent;
}

}  // namespace

int main() {
  bench::Announce({kTicks, kIdle, kThree});
  bench::Report(kTicks, bench::MedianOf(kRounds, TicksPerSecond));
  bench::Report(kIdle, bench::MedianOf(kRounds, IdleCpuMilliseconds));
  bench::Report(kThree, bench::MedianOf(kRounds, ThreeTimersCpuPercent));
  return 0;
}
