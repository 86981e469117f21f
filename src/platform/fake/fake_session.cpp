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

std::optional<long> FakeSession::ClaimDisplay() {
  calls.push_back("ClaimDisplay");
  return holder;
}

void FakeSession::ReleaseHeldSimulatedInput() {
  calls.push_back("ReleaseHeldSimulatedInput");
}

}  // namespace platform::fake
