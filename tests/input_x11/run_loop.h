// Runs the real message loop of the platform until a condition holds or time runs out.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/loop.h"

namespace testloop {

inline std::function<bool()>* pred = nullptr;
inline std::uint32_t deadline = 0;

inline void Check(platform::HWND, std::uint32_t, std::uintptr_t id, std::uint32_t now) {
  if ((*pred)() || now >= deadline) {
    platform::KillTimer(0, id);
    platform::PostQuitMessage(0);
  }
}

// Delivers the loop's events until cond holds or timeoutMs passes; returns cond().
inline bool RunLoopUntil(int timeoutMs, std::function<bool()> cond) {
  pred = &cond;
  deadline = platform::GetTickCount() + static_cast<std::uint32_t>(timeoutMs);
  platform::SetTimer(0, 0, 5, &Check);
  platform::RunMessageLoop();
  pred = nullptr;
  return cond();
}

}  // namespace testloop
