// Timer objects: raise the event Timer every Interval milliseconds on the user-interface
// thread, through a windowless thread timer. A running timer is held alive by modTimer's
// registry until it is stopped.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace timers {

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  // Timers live in shared ownership: the registry keeps a reference to each running one.
  static std::shared_ptr<Timer> Create();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Period in milliseconds used the next time the timer starts.
  std::int32_t Interval = 2000;
  // The event Timer.
  std::function<void()> OnTimer;

  bool Enabled() const { return enabled_; }
  void Enabled(bool activateIt);
  void EnableTimer(std::int32_t mInterval);
  void Enable();
  void Disable();
  void Reset();
  void RaiseTimer_Event();

  std::uintptr_t TimerId() const { return timerId_; }

 private:
  Timer() = default;
  bool StartTimer();
  bool StopTimer();
  bool IsRegistered() const;

  bool enabled_ = false;
  std::uintptr_t timerId_ = 0;
};

}  // namespace timers
