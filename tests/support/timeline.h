// Whole-program tests in the test process: runs the message loop until a state holds, or
// through timed steps.
#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/loop.h"
#include "timers/Timer.h"

namespace testsupport {

// Delivers the loop's events until cond holds or timeoutMs passes; returns cond(). cond is
// checked every 5 ms while the loop is idle, so the wait ends as soon as the state holds:
// limits can be generous (a loaded machine takes many times longer than an idle one). What
// is pending is delivered even when cond holds from the start.
inline bool RunLoopUntil(int timeoutMs, const std::function<bool()>& cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto timer = timers::Timer::Create();
  timer->OnTimer = [&] {
    if (cond() || std::chrono::steady_clock::now() >= end) platform::PostQuitMessage(0);
  };
  timer->EnableTimer(5);
  platform::RunMessageLoop();
  timer->Enabled(false);
  return cond();
}

// Runs the message loop through the steps, each planned at its time (ms after the start); the
// loop ends after the last one. Each step waits its planned gap after the previous step has
// ended, so a slow step (a screenshot on a loaded machine) never shortens the time the
// program has between two steps. For steps that need time to pass (a stick held for a
// while); a step that needs a state waits for it with RunLoopUntil.
inline void RunTimeline(std::vector<std::pair<int, std::function<void()>>> steps) {
  if (steps.empty()) return;
  auto timer = timers::Timer::Create();
  std::size_t next = 0;
  int plannedAt = 0;
  timers::Timer* self = timer.get();
  timer->OnTimer = [&, self] {
    self->Enabled(false);
    steps[next].second();
    plannedAt = steps[next].first;
    if (++next == steps.size()) {
      platform::PostQuitMessage(0);
      return;
    }
    self->EnableTimer(std::max(1, steps[next].first - plannedAt));
  };
  timer->EnableTimer(std::max(1, steps[0].first));
  platform::RunMessageLoop();
}

}  // namespace testsupport
