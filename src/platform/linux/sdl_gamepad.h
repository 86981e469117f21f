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

// The battery record of an SDL power level (SDL_JoystickPowerLevel): ERROR_SUCCESS with info
// filled, or ERROR_NOT_SUPPORTED for a level SDL does not know.
std::uint32_t BatteryOfPowerLevel(int level, XINPUT_BATTERY_INFORMATION* info);

}  // namespace platform
