// Whole-program tests in the test process: runs the message loop through timed steps.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/loop.h"
#include "timers/Timer.h"

namespace testsupport {

// Runs the message loop through the steps, each at its time (ms after the start); the loop
// ends after the last one.
inline void RunTimeline(std::vector<std::pair<int, std::function<void()>>> steps) {
  std::vector<std::shared_ptr<timers::Timer>> timers;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    auto t = timers::Timer::Create();
    t->Interval = steps[i].first;
    bool last = i + 1 == steps.size();
    std::function<void()> act = steps[i].second;
    timers::Timer* self = t.get();
    t->OnTimer = [self, act, last] {
      self->Enabled(false);
      act();
      if (last) platform::PostQuitMessage(0);
    };
    t->Enabled(true);
    timers.push_back(t);
  }
  platform::RunMessageLoop();
}

}  // namespace testsupport
