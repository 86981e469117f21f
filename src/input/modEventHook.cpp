// The foreground hook and what a foreground change does.
#include "input/modEventHook.h"

#include "desktop/modShellWatch.h"
#include "platform/windows.h"

namespace input {

ForegroundReceiver EventHookReceiver;

namespace {
platform::HWINEVENTHOOK hookHandle = 0;
constexpr std::uint32_t SWP_NOSENDCHANGING = 0x0400;
}  // namespace

void InstallWinEventHook() {
  hookHandle = platform::SetWinEventHook(platform::EVENT_MIN, platform::EVENT_MAX, 0, &WinEventProc,
                                         0, 0, platform::WINEVENT_OUTOFCONTEXT);
}

void RemoveWinEventHook() {
  if (hookHandle == 0) return;
  if (platform::UnhookWinEvent(hookHandle)) hookHandle = 0;
}

void WinEventProc(platform::HWINEVENTHOOK, std::uint32_t event, platform::HWND hwnd, std::int32_t,
                  std::int32_t, std::uint32_t, std::uint32_t) {
  if (event != platform::EVENT_SYSTEM_FOREGROUND) return;
  // The gates follow the window in front at once, not only at the next gated action.
  desktop::ClassifyForeground(hwnd);
  if (EventHookReceiver.ResetInputState) EventHookReceiver.ResetInputState();
  platform::SetWindowPos(EventHookReceiver.hWnd, platform::HWND_BOTTOM, 0, 0, 0, 0,
                         platform::SWP_NOSIZE | platform::SWP_NOMOVE | platform::SWP_NOACTIVATE |
                             platform::SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
}

platform::HWINEVENTHOOK WinEventHookHandle() {
  return hookHandle;
}

}  // namespace input
