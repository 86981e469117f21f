// Observation hooks for unit tests.
#include "platform/fake/fake_hooks.h"

#include "platform/services.h"

namespace platform::fake {

FakeHooks::FakeHooks() {
  UseService(&Services::hooks, this);
}

FakeHooks::~FakeHooks() {
  UseService(&Services::hooks, nullptr);
}

bool FakeHooks::StartKeys() {
  keys_ = keysAvailable;
  return keys_;
}

bool FakeHooks::StartForeground() {
  foreground_ = foregroundAvailable;
  return foreground_;
}

void FakeHooks::Key(std::uint32_t vk, bool down, bool altHeld, bool simulated) {
  if (!keys_) return;
  KBDLLHOOKSTRUCT record{};
  record.vkCode = vk;
  record.time = ++time_;
  record.flags =
      (down ? 0 : LLKHF_UP) | (altHeld ? LLKHF_ALTDOWN : 0) | (simulated ? LLKHF_INJECTED : 0);
  record.dwExtraInfo = simulated ? SimulatedInputMark : 0;
  std::uint32_t message =
      altHeld ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  DeliverLowLevelKey(message, record);
}

void FakeHooks::Foreground(HWND hwnd) {
  if (foreground_) DeliverWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd, ++time_);
}

}  // namespace platform::fake
