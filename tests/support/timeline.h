// Whole-program tests in the test process: runs the message loop through timed steps.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/loop.h"
#include "timers/Timer.h"

namespace testsupport {

// Runs the message loop through the steps, each planned at its time (ms after the start); the
// loop ends after the last one. Each step waits its planned gap after the previous step has
// ended, so a slow step (a screenshot on a loaded machine) never shortens the time the
// program has between two steps.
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
