// The platform's loop calls, forwarded to the back end in use.
#include "platform/loop.h"

#include "platform/services.h"

namespace platform {

LoopBackend& Loop() {
  return Service(&Services::loop);
}

std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t nIDEvent, std::uint32_t uElapse,
                        TIMERPROC lpTimerFunc) {
  if (hwnd != 0 || nIDEvent != 0) return 0;
  return Loop().SetTimer(uElapse, lpTimerFunc);
}

bool KillTimer(HWND hwnd, std::uintptr_t uIDEvent) {
  if (hwnd != 0) return false;
  return Loop().KillTimer(uIDEvent);
}

std::uint32_t GetTickCount() {
  return static_cast<std::uint32_t>(Loop().NowNanoseconds() / 1'000'000);
}

std::int64_t QueryPerformanceCounter() {
  return Loop().NowNanoseconds();
}

void AddLoopSource(int fd, std::function<void()> onReadable) {
  Loop().AddSource(fd, std::move(onReadable));
}
void RemoveLoopSource(int fd) {
  Loop().RemoveSource(fd);
}
void AddLoopPump(std::function<void()> pump) {
  Loop().AddPump(std::move(pump));
}
void PostTask(std::function<void()> task) {
  Loop().Post(std::move(task));
}
int RunMessageLoop() {
  return Loop().Run();
}
void PostQuitMessage(int exitCode) {
  Loop().Quit(exitCode);
}

}  // namespace platform
