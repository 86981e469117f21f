// The one message loop of the user-interface thread: file-descriptor sources, posted tasks,
// thread timers (SetTimer/KillTimer) and the monotonic clock.
//
// Delivery rules: sources and posted tasks first, in arrival order; a timer tick comes only
// when nothing else is pending, and a timer that fell due several times yields one tick.
// Back ends: linux (poll(2) on real descriptors, CLOCK_MONOTONIC) and fake (a virtual clock
// that tests advance; see platform/fake/fake_loop.h).
#pragma once
#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace platform {

class LoopBackend {
 public:
  virtual ~LoopBackend() = default;
  virtual std::uintptr_t SetTimer(std::uint32_t elapseMs, TIMERPROC proc) = 0;
  virtual bool KillTimer(std::uintptr_t id) = 0;
  virtual std::int64_t NowNanoseconds() = 0;
  virtual void AddSource(int fd, std::function<void()> onReadable) = 0;
  virtual void RemoveSource(int fd) = 0;
  virtual void AddPump(std::function<void()> pump) = 0;
  virtual void Post(std::function<void()> task) = 0;
  virtual int Run() = 0;
  virtual void Quit(int exitCode) = 0;
};

// The back end in use (platform/services.h).
LoopBackend& Loop();

// Starts a thread timer. Only the windowless form exists here: hwnd 0 and nIDEvent 0 give a
// fresh nonzero id per start; any other window is refused with 0.
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t nIDEvent, std::uint32_t uElapse,
                        TIMERPROC lpTimerFunc);
// Stops the thread timer with that id; false when there is none.
bool KillTimer(HWND hwnd, std::uintptr_t uIDEvent);

// Milliseconds of the monotonic clock, wrapping at 2^32 like the tick count.
std::uint32_t GetTickCount();
// The high-resolution counter: nanoseconds of the monotonic clock (frequency 1e9).
std::int64_t QueryPerformanceCounter();
inline constexpr std::int64_t PerformanceFrequency = 1'000'000'000;

// Calls onReadable whenever fd becomes readable (or hangs up), until RemoveSource.
void AddLoopSource(int fd, std::function<void()> onReadable);
void RemoveLoopSource(int fd);
// Calls pump after the sources in every loop turn that had input from a source, and otherwise
// at most every 10 ms, the timers' shortest period (for libraries that queue events internally and
// must be polled; events they queued while the program talked to them wait at most that long).
void AddLoopPump(std::function<void()> pump);
// Runs task on the loop, after what is already pending and before the next timer tick.
void PostTask(std::function<void()> task);

// Runs the loop until PostQuitMessage; returns its exit code.
int RunMessageLoop();
void PostQuitMessage(int exitCode);

}  // namespace platform
