// The in-memory session.
#include "platform/fake/fake_session.h"

#include "platform/services.h"

namespace platform::fake {

FakeSession::FakeSession() {
  UseService(&Services::session, this);
}
FakeSession::~FakeSession() {
  UseService(&Services::session, nullptr);
}

DisplayClaim FakeSession::ClaimDisplay() {
  calls.push_back("ClaimDisplay");
  return claim;
}

void FakeSession::ReleaseHeldSimulatedInput() {
  calls.push_back("ReleaseHeldSimulatedInput");
}

}  // namespace platform::fake
