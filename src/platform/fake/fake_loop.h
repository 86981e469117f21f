// A message loop on a virtual clock, for unit tests: time moves only when the test says so,
// so timer tests are exact and never sleep.
#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "platform/loop.h"
#include "platform/timer_queue.h"

namespace platform::fake {

class FakeLoop final : public LoopBackend {
 public:
  // Installs itself as the loop back end for its lifetime.
  FakeLoop();
  ~FakeLoop() override;
  FakeLoop(const FakeLoop&) = delete;
  FakeLoop& operator=(const FakeLoop&) = delete;

  // Moves the clock forward by ms, delivering posted tasks and every tick that falls due on
  // the way, at its due time, in order; a handler that spends time (Busy) delays the rest.
  void Advance(std::int64_t ms);
  // Moves the clock without delivering anything: a handler that keeps the thread busy.
  void Busy(std::int64_t ms) { nowNs_ += ms * 1'000'000; }
  // Delivers posted tasks and the ticks due now.
  void Drain();
  bool QuitRequested() const { return quit_; }
  // Whether any timer is still set: one that is, ticks again.
  bool HasTimers() const { return !timers_.Empty(); }
  int ExitCode() const { return exitCode_; }

  std::uintptr_t SetTimer(std::uint32_t elapseMs, TIMERPROC proc) override;
  bool KillTimer(std::uintptr_t id) override;
  std::int64_t NowNanoseconds() override { return nowNs_; }
  // The fake loop has no descriptors: sources are kept but never become readable.
  void AddSource(int, std::function<void()>) override {}
  void RemoveSource(int) override {}
  void AddPump(std::function<void()> pump) override { pumps_.push_back(std::move(pump)); }
  void Post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
  // Drains what is pending and returns: the test drives time itself.
  int Run() override;
  void Quit(int exitCode) override;

 private:
  void RunTasks();
  TimerQueue timers_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::function<void()>> pumps_;
  std::int64_t nowNs_ = 1'000'000'000;  // a nonzero start, as a real clock has
  bool quit_ = false;
  int exitCode_ = 0;
};

}  // namespace platform::fake
