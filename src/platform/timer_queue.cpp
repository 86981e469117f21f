// Thread-timer scheduling shared by the loop back ends.
#include "platform/timer_queue.h"

#include <algorithm>

namespace platform {

std::uintptr_t TimerQueue::Add(std::uint32_t periodMs, TIMERPROC proc, std::int64_t nowNs) {
  if (proc == nullptr) return 0;
  std::uintptr_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  std::int64_t period = static_cast<std::int64_t>(std::max(periodMs, kMinimumPeriodMs)) * 1'000'000;
  timers_[id] = Entry{period, nowNs + period, proc};
  return id;
}

bool TimerQueue::Remove(std::uintptr_t id) {
  return timers_.erase(id) > 0;
}

std::optional<std::int64_t> TimerQueue::TimeToNextDue(std::int64_t nowNs) const {
  std::optional<std::int64_t> best;
  for (const auto& [id, e] : timers_) {
    std::int64_t wait = e.dueNs > nowNs ? e.dueNs - nowNs : 0;
    if (!best || wait < *best) best = wait;
  }
  return best;
}

bool TimerQueue::DeliverOne(std::int64_t nowNs) {
  auto first = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.dueNs <= nowNs &&
        (first == timers_.end() || it->second.dueNs < first->second.dueNs))
      first = it;
  }
  if (first == timers_.end()) return false;
  std::uintptr_t id = first->first;
  first->second.dueNs = nowNs + first->second.periodNs;
  TIMERPROC proc = first->second.proc;
  // The callback may add or remove timers, this one included: nothing above is used after it.
  proc(0, WM_TIMER, id, static_cast<std::uint32_t>(nowNs / 1'000'000));
  return true;
}

}  // namespace platform
