// This program's place on the X display: one world per display, claimed with a lock held for
// the life of the process, the simulated input a world that died may have left held in the
// server, and what the session does not let the program do. Back ends: x11 and wayland (a lock file
// in the user's runtime folder; the server's XTest devices; the compositor's protocols) and fake
// (platform/fake/fake_session.h).
#pragma once
#include <optional>
#include <string>

namespace platform {

class SessionBackend {
 public:
  virtual ~SessionBackend() = default;
  virtual std::optional<long> ClaimDisplay() = 0;
  virtual void ReleaseHeldSimulatedInput() = 0;
  virtual std::string SessionNotice() = 0;
  virtual std::string DesktopControlNotice() = 0;
  // After a program was started for the user: it gets what the world holds that it needs
  // (where the world's surface holds the keyboard).
  virtual void ProgramStarted() {}
  // Before the process ends: lets go of what this process's simulated input holds, where the
  // session gives nobody the chance later.
  virtual void BeforeExit() {}
};

SessionBackend& Session();

// Claims the display for this process until it ends. Nothing when this process now holds it,
// or when no lock can be made (a line on standard error then says why, and the program runs
// unguarded); otherwise the pid of the process that holds it, 0 when that cannot be read.
std::optional<long> ClaimDisplay();
// Lets go of every button and key that the server's simulated-input devices hold down.
void ReleaseHeldSimulatedInput();
// A few words for the console (standard error got the whole sentence at start), empty where
// nothing is missing: what the gamepad's desktop control cannot do in this session, for the
// start; and that it has no desktop control at all, for the first hand-over to the desktop.
std::string SessionNotice();
std::string DesktopControlNotice();

}  // namespace platform
