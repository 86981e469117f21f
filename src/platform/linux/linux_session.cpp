// The linux session back end, for X11 and Wayland sessions.
#include "platform/linux/linux_session.h"

#include "platform/linux/linux_backends.h"
#include "platform/wayland/wayland_session.h"

namespace platform {

namespace {

class LinuxSessionBackend final : public SessionBackend {
 public:
  std::optional<long> ClaimDisplay() override { return linux_session::LockDisplay(); }
  // A Wayland compositor's virtual input devices belong to the client that made them and go with
  // it: only X servers keep what a dead program held.
  void ReleaseHeldSimulatedInput() override {
    if (!wayland::Active()) linux_session::ReleaseXTestDevices();
  }
  // An X11 session offers everything the program uses.
  std::string SessionNotice() override {
    return wayland::Active() && wayland::DesktopControl() ? "No window moves" : "";
  }
  std::string DesktopControlNotice() override {
    return wayland::Active() && !wayland::DesktopControl() ? "No desktop control" : "";
  }
};

}  // namespace

SessionBackend& LinuxSession() {
  static auto* backend = new LinuxSessionBackend;
  return *backend;
}

}  // namespace platform
