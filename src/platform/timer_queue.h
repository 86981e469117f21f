// Scheduling shared by the loop back ends: thread timers with fresh ids, due times and the
// one-tick-per-turn, no-backlog rule.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "platform/types.h"

namespace platform {

class TimerQueue {
 public:
  // Thread timers tick no faster than this: a shorter period counts as 10 ms.
  static constexpr std::uint32_t kMinimumPeriodMs = 10;
  // Adds a timer due one period from now (at least kMinimumPeriodMs); returns its fresh
  // nonzero id, or 0 without a callback.
  std::uintptr_t Add(std::uint32_t periodMs, TIMERPROC proc, std::int64_t nowNs);
  bool Remove(std::uintptr_t id);
  // Nanoseconds until the earliest timer falls due (0 when one is due), or nullopt with none.
  std::optional<std::int64_t> TimeToNextDue(std::int64_t nowNs) const;
  // Delivers one tick of the timer that fell due first, if any, and sets its next due time one
  // period after now (missed periods are dropped). Returns whether a tick was delivered.
  bool DeliverOne(std::int64_t nowNs);
  bool Empty() const { return timers_.empty(); }

 private:
  struct Entry {
    std::int64_t periodNs;
    std::int64_t dueNs;
    TIMERPROC proc;
  };
  std::map<std::uintptr_t, Entry> timers_;
  std::uintptr_t nextId_ = 1;
};

}  // namespace platform
