// The display's lock for a session whose display holds no claim itself (Wayland): a file beside
// the compositor's socket, in the session's own folder.
#pragma once
#include <string>

#include "platform/session.h"

namespace platform {

// Claims the display whose socket is at socketPath for this process until it ends, with the
// lock file socketPath + "-tarvel.lock": see platform::ClaimDisplay.
DisplayClaim LockBesideSocket(const std::string& socketPath);

}  // namespace platform
