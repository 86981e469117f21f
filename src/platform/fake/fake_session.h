// An in-memory session for unit tests: the claim's outcome the test sets, and the calls in
// order.
#pragma once
#include <string>
#include <vector>

#include "platform/session.h"

namespace platform::fake {

class FakeSession final : public SessionBackend {
 public:
  // Installs itself as the session back end for its lifetime.
  FakeSession();
  ~FakeSession() override;
  FakeSession(const FakeSession&) = delete;
  FakeSession& operator=(const FakeSession&) = delete;

  // What ClaimDisplay reports; by default the display is claimed.
  DisplayClaim claim;
  // "ClaimDisplay" and "ReleaseHeldSimulatedInput", in the order they came.
  std::vector<std::string> calls;
  // What the notices say (the test sets them).
  std::string sessionNotice, desktopControlNotice;
  // Whether the session takes simulated input for other programs.
  bool simulatedInput = true;

  DisplayClaim ClaimDisplay() override;
  void ReleaseHeldSimulatedInput() override;
  std::string SessionNotice() override { return sessionNotice; }
  std::string DesktopControlNotice() override { return desktopControlNotice; }
  bool SimulatedInputOffered() override { return simulatedInput; }
};

}  // namespace platform::fake
