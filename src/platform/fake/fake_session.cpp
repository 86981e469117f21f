// The in-memory session.
#include "platform/fake/fake_session.h"

namespace platform::fake {

FakeSession::FakeSession() {
  UseSessionBackend(this);
}
FakeSession::~FakeSession() {
  UseSessionBackend(nullptr);
}

std::optional<long> FakeSession::ClaimDisplay() {
  calls.push_back("ClaimDisplay");
  return holder;
}

void FakeSession::ReleaseHeldSimulatedInput() {
  calls.push_back("ReleaseHeldSimulatedInput");
}

}  // namespace platform::fake
