// The two parts of the linux session: the display's lock and the release of what the
// server's XTest devices hold.
#pragma once
#include <optional>

namespace platform::linux_session {

// See platform::ClaimDisplay.
std::optional<long> LockDisplay();
// See platform::ReleaseHeldSimulatedInput.
void ReleaseXTestDevices();

}  // namespace platform::linux_session
