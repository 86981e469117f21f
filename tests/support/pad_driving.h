// Whole-program pad tests: a button pressed and let go as the program reads the pad, and a
// window of the test's own handled on the program's loop (as a client of its own would be),
// its recorded events counted.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "support/virtual_pad.h"
#include "support/wayland_recorder.h"

namespace testsupport {

// Presses the button, then lets it go, each once the program has read it (a test failure
// when it does not).
void PressPadButton(VirtualPad& pad, SDL_GameControllerButton button);

// From now on each turn of the program's loop handles what arrived for the window, until the
// next call (nullptr: no window).
void PumpOnLoop(WaylandRecorder* window);

// The window's recorded events of the kind with the code and state.
long CountEvents(const WaylandRecorder& window, RecordedEvent::Kind kind, std::uint32_t code,
                 bool down);

}  // namespace testsupport
