// Figures of the message loop: ticks per second of a 1 ms timer (goal at least 900), and the
// process CPU time of an idle loop over 2 s (goal near 0: the loop blocks in poll).
#include <time.h>

#include <cstdio>

#include "platform/loop.h"

namespace {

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

}  // namespace

int main() {
  auto tick = platform::SetTimer(0, 0, 1, &OnTick);
  platform::SetTimer(0, 0, 2000, &OnStop);
  std::int64_t start = platform::QueryPerformanceCounter();
  platform::RunMessageLoop();
  double seconds = (platform::QueryPerformanceCounter() - start) / 1e9;
  platform::KillTimer(0, tick);
  std::printf("timer_1ms_ticks_per_second %.0f (goal >= 900)\n", ticks / seconds);

  double cpu0 = CpuSeconds();
  platform::SetTimer(0, 0, 2000, &OnStop);
  platform::RunMessageLoop();
  std::printf("idle_loop_cpu_ms_over_2s %.2f (goal near 0)\n", (CpuSeconds() - cpu0) * 1000);
  return 0;
}
