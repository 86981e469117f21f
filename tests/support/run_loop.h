// Whole-program tests in the test process: runs the program's message loop until a state holds.
#pragma once
#include <chrono>
#include <functional>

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

}  // namespace testsupport
