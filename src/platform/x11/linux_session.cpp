// The X11 session's back end: the X screen's selection, and the release of what the server's
// XTest devices hold. An X11 session offers everything the program uses.
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

class LinuxSessionBackend final : public SessionBackend {
 public:
  DisplayClaim ClaimDisplay() override { return x11::ClaimScreenSelection(); }
  void ReleaseHeldSimulatedInput() override { x11::ReleaseXTestDevices(); }
  std::string SessionNotice() override { return ""; }
  std::string DesktopControlNotice() override { return ""; }
};

}  // namespace

SessionBackend& LinuxSession() {
  static auto* backend = new LinuxSessionBackend;
  return *backend;
}

}  // namespace platform
