// The foreground hook: on every foreground change the gates of simulated input follow the new
// window (desktop::ClassifyForeground), the main form drops the gamepad's input in the world
// (ResetInputState) and the main window goes to the bottom of the stack without moving,
// sizing or activating.
#pragma once
#include <functional>

#include "platform/hooks.h"

namespace input {

// What a foreground change acts on: the main form's reset and its window.
struct ForegroundReceiver {
  std::function<void()> ResetInputState;
  platform::HWND hWnd = 0;
};
extern ForegroundReceiver EventHookReceiver;

// Installs the hook over the whole event range and stores its handle (0 when that fails).
void InstallWinEventHook();
// Removes the installed hook; the handle becomes 0 only when that succeeds.
void RemoveWinEventHook();
void WinEventProc(platform::HWINEVENTHOOK hook, std::uint32_t event, platform::HWND hwnd,
                  std::int32_t idObject, std::int32_t idChild, std::uint32_t eventThread,
                  std::uint32_t eventTime);

platform::HWINEVENTHOOK WinEventHookHandle();

}  // namespace input
