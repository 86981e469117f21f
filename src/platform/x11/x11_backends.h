// The X11 session's back ends of the platform's desktop services, each created on first use and
// kept for the whole process, and the row that gives them (platform/services.h).
#pragma once
#include "platform/forms.h"
#include "platform/hook_backend.h"
#include "platform/keyboard_input.h"
#include "platform/monitors.h"
#include "platform/pointer.h"
#include "platform/screen_keyboard.h"
#include "platform/services.h"
#include "platform/session.h"
#include "platform/shell_windows.h"
#include "platform/windows.h"

namespace platform {

MonitorBackend& LinuxMonitors();
PointerBackend& LinuxPointer();
KeyboardBackend& LinuxKeyboard();
WindowBackend& LinuxWindows();
ShellWindowBackend& LinuxShellWindows();
HookBackend& LinuxHooks();
FormBackend& LinuxForms();
SessionBackend& LinuxSession();
ScreenKeyboardBackend& X11ScreenKeyboard();

namespace x11 {
// See platform::ClaimDisplay: the X screen's selection.
DisplayClaim ClaimScreenSelection();
// A GL frame was presented into the form while frames wait for the display's refresh: the
// form wants no further frame (FrameWanted) until period seconds after this one was due.
void Presented(HWND form, double period);
// See platform::ReleaseHeldSimulatedInput.
void ReleaseXTestDevices();

// The session row: X11 serves wherever no other session does (the X display is opened on
// first use).
bool Serves();
void Provide(Services& set);
}  // namespace x11

}  // namespace platform
