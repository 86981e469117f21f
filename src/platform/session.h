// This program's place on the display: one world per display, claimed for the life of the
// process, the simulated input a world that died may have left held in the server, and what the
// session does not let the program do. Back ends: x11 (a selection of the X screen; the server's
// XTest devices), wayland (a lock file beside the compositor's socket; the compositor's
// protocols) and fake (platform/fake/fake_session.h).
#pragma once
#include <string>

namespace platform {

// What a claim of the display came to.
struct DisplayClaim {
  enum class Outcome { Claimed, Held, Failed };
  Outcome outcome = Outcome::Claimed;
  long holder = 0;  // Held: the pid of the process that holds the display, 0 when unknown
  std::string why;  // Failed: why no claim could be made
};

class SessionBackend {
 public:
  virtual ~SessionBackend() = default;
  virtual DisplayClaim ClaimDisplay() = 0;
  virtual void ReleaseHeldSimulatedInput() = 0;
  virtual std::string SessionNotice() = 0;
  virtual std::string DesktopControlNotice() = 0;
  // The world paused for the desktop (a program started, the gamepad handed over): the window
  // in front gets what the world held (where the world's surface holds the keyboard).
  virtual void WorldPaused() {}
  // Before the process ends: lets go of what this process's simulated input holds, where the
  // session gives nobody the chance later.
  virtual void BeforeExit() {}
  // Whether the session takes simulated pointer and key input for other programs (mouse_event,
  // keybd_event); where it does not, a part of the services may give it (platform/services.h).
  virtual bool SimulatedInputOffered() { return true; }
};

SessionBackend& Session();

// Claims the display for this process until it ends, however it ends: Claimed, Held by another
// world, or Failed (the program then must not run: it would run unguarded).
DisplayClaim ClaimDisplay();
// Lets go of every button and key that the server's simulated-input devices hold down.
void ReleaseHeldSimulatedInput();
// A few words for the console (standard error got the whole sentence at start), empty where
// nothing is missing: what the gamepad's desktop control cannot do in this session, for the
// start; and that it has no desktop control at all, for the first hand-over to the desktop.
std::string SessionNotice();
std::string DesktopControlNotice();
// The world stopped for the desktop: the window in front, or the one a launch opens, gets the
// keyboard where the world's surface held it.
void WorldPaused();

}  // namespace platform
