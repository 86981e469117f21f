// The session calls, forwarded to the back end in use.
#include "platform/session.h"

#include "platform/linux/linux_backends.h"

namespace platform {

namespace {
SessionBackend* installed = nullptr;
}

SessionBackend& Session() {
  return installed != nullptr ? *installed : LinuxSession();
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
