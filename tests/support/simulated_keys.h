// A check the desktop-control tests share: keys simulated through the platform reach a
// recorder window of the session as their key symbols.
#pragma once
#include <functional>

#include "support/wayland_recorder.h"

namespace testsupport {

// Runs the platform's loop (and the test's windows) until the condition holds; its value.
using RunUntilFn = std::function<bool(const std::function<bool()>&)>;

// The arrows, Esc and a letter, each pressed and released with keybd_event, arrive at the
// recorder as their key symbols, down and then up.
void ExpectVirtualKeysArrive(const WaylandRecorder& recorder, const RunUntilFn& runUntil);

}  // namespace testsupport
