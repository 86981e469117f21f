// Observation hooks for unit tests: the test plays key presses and foreground changes, and
// can make the sources unavailable.
#pragma once
#include "platform/hook_backend.h"

namespace platform::fake {

class FakeHooks final : public HookBackend {
 public:
  // Installs itself as the hook back end for its lifetime.
  FakeHooks();
  ~FakeHooks() override;
  FakeHooks(const FakeHooks&) = delete;
  FakeHooks& operator=(const FakeHooks&) = delete;

  // Whether a source can start (false: installing a hook of that kind fails).
  bool keysAvailable = true;
  bool foregroundAvailable = true;
  bool KeysObserved() const { return keys_; }
  bool ForegroundObserved() const { return foreground_; }

  // A key event as the keyboard gives it, to the installed keyboard hooks (when observed).
  void Key(std::uint32_t vk, bool down, bool altHeld = false, bool simulated = false);
  // A new foreground window, to the installed WinEvent hooks (when observed).
  void Foreground(HWND hwnd);

  bool StartKeys() override;
  void StopKeys() override { keys_ = false; }
  bool StartForeground() override;
  void StopForeground() override { foreground_ = false; }

 private:
  bool keys_ = false;
  bool foreground_ = false;
  std::uint32_t time_ = 1000;
};

}  // namespace platform::fake
