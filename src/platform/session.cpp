// The session calls, forwarded to the back end in use.
#include "platform/session.h"

#include "platform/wayland/wayland_backends.h"
#include "platform/wayland/wayland_session.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {
SessionBackend* installed = nullptr;
}

SessionBackend& Session() {
  if (installed != nullptr) return *installed;
  return wayland::Active() ? wayland::WaylandSession() : LinuxSession();
}
void UseSessionBackend(SessionBackend* backend) {
  installed = backend;
}

std::optional<long> ClaimDisplay() {
  return Session().ClaimDisplay();
}
void ReleaseHeldSimulatedInput() {
  Session().ReleaseHeldSimulatedInput();
}
std::string SessionNotice() {
  return Session().SessionNotice();
}
std::string DesktopControlNotice() {
  return Session().DesktopControlNotice();
}

}  // namespace platform
