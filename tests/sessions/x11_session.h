// The test's own look into an X11 session's server, as a client of it (with XAUTHORITY as this
// process has it).
#pragma once
#include <string>
#include <vector>

namespace sessions {

// The names of the server's input devices other than its own (XTEST) ones; empty when the
// server cannot be reached.
std::vector<std::string> X11InputDevices(const std::string& display);

}  // namespace sessions
