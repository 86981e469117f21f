// The session calls, forwarded to the back end in use.
#include "platform/session.h"

#include "platform/services.h"

namespace platform {

SessionBackend& Session() {
  return Service(&Services::session);
}

DisplayClaim ClaimDisplay() {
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
void WorldPaused() {
  Session().WorldPaused();
}

}  // namespace platform
