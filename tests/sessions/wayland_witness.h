// The witness window on a Wayland session: the test's recording client, as a toplevel.
#pragma once
#include <memory>
#include <string>

#include "sessions/world_checks.h"

namespace sessions {

// A client of the compositor at the socket path.
std::unique_ptr<Witness> OpenWaylandWitness(const std::string& socket);

}  // namespace sessions
