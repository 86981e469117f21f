// The display's lock, shared by the sessions: one world per display, named by the session.
#pragma once
#include <optional>
#include <string>

namespace platform {

// Claims the display named display (a session's own name for it, made one file name here) for
// this process until it ends: see platform::ClaimDisplay.
std::optional<long> LockDisplay(const std::string& display);

}  // namespace platform
