// The XInput stand-in on SDL2's game controller API.
//
// SDL's joystick and controller events are switched off: each XInputGetState updates the
// controllers itself (SDL_GameControllerUpdate), so the window event pump never sees, drops
// or has to forward gamepad events, and an idle loop stays idle. Controller input is accepted
// while another program's window has the focus (SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS).
#pragma once
#include "platform/gamepad.h"

namespace platform {

// The process-wide SDL back end (SDL's game controller subsystem starts on first use).
XInputBackend& SdlGamepad();

}  // namespace platform
