// The registry of running timers and the shared tick callback.
#include "timers/modTimer.h"

#include <unordered_map>

#include "platform/loop.h"
#include "timers/Timer.h"

namespace timers {

namespace {
// Created on first use and never destroyed, so no timer outlives it at process exit.
std::unordered_map<std::uintptr_t, std::shared_ptr<Timer>>& RunningTimers() {
  static auto* running = new std::unordered_map<std::uintptr_t, std::shared_ptr<Timer>>;
  return *running;
}
}  // namespace

void RegisterRunning(std::uintptr_t id, std::shared_ptr<Timer> timer) {
  RunningTimers()[id] = std::move(timer);
}

void UnregisterRunning(std::uintptr_t id) {
  RunningTimers().erase(id);
}

std::shared_ptr<Timer> FindRunning(std::uintptr_t id) {
  auto it = RunningTimers().find(id);
  return it == RunningTimers().end() ? nullptr : it->second;
}

std::size_t RunningCount() {
  return RunningTimers().size();
}

void TimerProc(platform::HWND, std::uint32_t, std::uintptr_t idEvent, std::uint32_t) {
  std::shared_ptr<Timer> timer = FindRunning(idEvent);
  if (!timer) {
    platform::KillTimer(0, idEvent);
    return;
  }
  // A failure escaping the handler ends this one tick; the timer keeps running.
  try {
    timer->RaiseTimer_Event();
  } catch (...) {
  }
}

}  // namespace timers
