// The Wayland back ends of the platform's desktop services. Wayland lets a client see and
// change its own surfaces only: operations on other programs' windows fail, as the system
// already handles failures.
#pragma once
#include "platform/hook_backend.h"
#include "platform/keyboard_input.h"
#include "platform/monitors.h"
#include "platform/pointer.h"
#include "platform/screen_keyboard.h"
#include "platform/services.h"
#include "platform/session.h"
#include "platform/windows.h"

namespace platform::wayland {

MonitorBackend& WaylandMonitors();
PointerBackend& WaylandPointer();
KeyboardBackend& WaylandKeyboard();
// Makes the virtual pointer and keyboard (where offered), as a session has its devices before
// they are used: other clients then already have the seat's pointer and keyboard.
void PrepareSimulatedInput();
// Releases every button and key this process's virtual pointer and keyboard hold (nothing
// where they were never used).
void ReleaseSimulatedInput();
WindowBackend& WaylandWindows();
HookBackend& WaylandHooks();
SessionBackend& WaylandSession();
// The keyboard on screen (a layer surface and a virtual keyboard of its own, where offered).
ScreenKeyboardBackend& WaylandScreenKeyboard();

// The session row (platform/services.h): a compositor that accepts the connection.
bool Serves();
void Provide(Services& set);

}  // namespace platform::wayland
