// This program's place on the X display: one world per display, claimed with a lock held for
// the life of the process, and the simulated input a world that died may have left held in the
// server. Back ends: linux (a lock file in the user's runtime folder; the server's XTest
// devices) and fake (platform/fake/fake_session.h).
#pragma once
#include <optional>

namespace platform {

class SessionBackend {
 public:
  virtual ~SessionBackend() = default;
  virtual std::optional<long> ClaimDisplay() = 0;
  virtual void ReleaseHeldSimulatedInput() = 0;
};

SessionBackend& Session();
// Installs a back end (tests); nullptr returns to the linux one.
void UseSessionBackend(SessionBackend* backend);

// Claims the display for this process until it ends. Nothing when this process now holds it,
// or when no lock can be made (a line on standard error then says why, and the program runs
// unguarded); otherwise the pid of the process that holds it, 0 when that cannot be read.
std::optional<long> ClaimDisplay();
// Lets go of every button and key that the server's simulated-input devices hold down.
void ReleaseHeldSimulatedInput();

}  // namespace platform
