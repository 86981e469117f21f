// The witness window on an X11 session: a plain top-level window of the test's own that records
// the pointer, buttons, keys and the window manager's close request it receives, and where it is.
#pragma once
#include <memory>
#include <string>

#include "sessions/world_checks.h"

namespace sessions {

// The colour the window is drawn in (0xRRGGBB).
constexpr unsigned kWitnessColour = 0x3070b0;

// A client of display (with XAUTHORITY as this process has it).
std::unique_ptr<Witness> OpenX11Witness(const std::string& display);

}  // namespace sessions
