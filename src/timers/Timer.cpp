// Timer objects over the platform's windowless thread timers.
#include "timers/Timer.h"

#include "platform/loop.h"
#include "timers/modTimer.h"

namespace timers {

std::shared_ptr<Timer> Timer::Create() {
  return std::shared_ptr<Timer>(new Timer);
}

Timer::~Timer() {
  StopTimer();
}

void Timer::Enabled(bool activateIt) {
  if (activateIt) {
    if (enabled_)
      Reset();
    else
      Enable();
  } else if (enabled_) {
    Disable();
  }
}

void Timer::EnableTimer(std::int32_t mInterval) {
  if (mInterval == Interval && enabled_) StopTimer();
  Interval = mInterval;
  Enable();
}

void Timer::Enable() {
  if (enabled_) StopTimer();
  StartTimer();
}

void Timer::Disable() {
  StopTimer();
}

void Timer::Reset() {
  StopTimer();
  StartTimer();
}

void Timer::RaiseTimer_Event() {
  if (OnTimer) OnTimer();
}

bool Timer::StartTimer() {
  if (Interval < 1) return false;
  timerId_ = platform::SetTimer(0, 0, static_cast<std::uint32_t>(Interval), &TimerProc);
  if (timerId_ != 0) {
    RegisterRunning(timerId_, shared_from_this());
    enabled_ = true;
    return true;
  }
  enabled_ = false;
  return false;
}

bool Timer::StopTimer() {
  if (!IsRegistered()) return false;
  // The registry may hold the last reference: keep this object alive until we return.
  std::shared_ptr<Timer> keep = FindRunning(timerId_);
  platform::KillTimer(0, timerId_);
  UnregisterRunning(timerId_);
  enabled_ = false;
  return true;
}

bool Timer::IsRegistered() const {
  // During destruction the registry no longer holds this object (it held a reference).
  return timerId_ != 0 && FindRunning(timerId_).get() == this;
}

}  // namespace timers
