// The low-level keyboard hook: sees every key press and release of the desktop, turns the
// four walking keys (KeyForward, KeyLeft, KeyBack, KeyRight: W, A, S, D unless the settings
// bind others) and Esc into the events of the main form's clsKeyHook object, and passes every
// key on.
#pragma once
#include "input/clsKeyHook.h"
#include "platform/hooks.h"

namespace input {

// The object whose operations the hook calls (the main form's khclass); none: no events.
extern clsKeyHook* KeyHookReceiver;

// Installs the hook for all threads of the desktop and stores its handle (0 when that fails).
void InstallKeyHook();
// Removes the installed hook; the handle becomes 0 only when that succeeds. Nothing when none.
void RemoveKeyHook();
// The hook procedure: code, message (WM_KEYDOWN ...), the address of the key record.
platform::LRESULT KeyHookProc(int code, platform::WPARAM message, platform::LPARAM record);

// The installed hook's handle, 0 when none; the record of the last key event.
platform::HHOOK KeyHookHandle();
const platform::KBDLLHOOKSTRUCT& LastKeyRecord();

}  // namespace input
