// The uinput part of a session's services (platform/services.h): where the session offers no
// input for other programs of its own and /dev/uinput can be written, the gamepad's pointer,
// buttons, wheel and keys go through an input device of the program's own, made at start (the
// world starts in desktop mode) and destroyed at exit. The window in front, closing and the
// other window operations stay the session's.
#pragma once
#include <string>

#include "platform/services.h"

namespace platform::uinput {

// The part's row: the chosen session offers no simulated input and the device can be written
// (when it cannot, one line on standard error says how to allow it).
bool Serves(const Services& chosen);
void Provide(Services& set);
// Serves with the device at path (tests).
bool ServesWith(const Services& chosen, const std::string& path);

}  // namespace platform::uinput
