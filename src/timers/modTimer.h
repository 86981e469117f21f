// What the timer objects share: the registry of running timers and the one callback the
// platform calls for every tick.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/types.h"

namespace timers {

class Timer;

// The platform's timer callback: raises Timer on the object registered under idEvent, or
// stops an operating-system timer that no object owns.
void TimerProc(platform::HWND hwnd, std::uint32_t uMsg, std::uintptr_t idEvent,
               std::uint32_t dwTime);

// RunningTimers: timer id -> running timer (a counted reference).
void RegisterRunning(std::uintptr_t id, std::shared_ptr<Timer> timer);
void UnregisterRunning(std::uintptr_t id);
std::shared_ptr<Timer> FindRunning(std::uintptr_t id);
std::size_t RunningCount();

}  // namespace timers
