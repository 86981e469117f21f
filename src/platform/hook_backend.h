// The sources behind the observation hooks of platform/hooks.h: a back end starts and stops
// key observation and foreground observation, and hands what it sees to the Deliver calls,
// which run the installed hooks.
#pragma once
#include "platform/hooks.h"

namespace platform {

class HookBackend {
 public:
  virtual ~HookBackend() = default;
  // Start observing while at least one hook of the kind is installed; false when impossible.
  virtual bool StartKeys() = 0;
  virtual void StopKeys() = 0;
  virtual bool StartForeground() = 0;
  virtual void StopForeground() = 0;
};

// The back end in use (platform/services.h).
HookBackend& Hooks();

// Runs the keyboard hooks, newest first, each passing on through CallNextHookEx.
void DeliverLowLevelKey(std::uint32_t message, const KBDLLHOOKSTRUCT& record);
// Runs the WinEvent hooks whose range holds event.
void DeliverWinEvent(std::uint32_t event, HWND hwnd, std::uint32_t timeMs);

}  // namespace platform
