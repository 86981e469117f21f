// The linux session back end.
#include "platform/linux/linux_session.h"

#include "platform/linux/linux_backends.h"

namespace platform {

namespace {

class LinuxSessionBackend final : public SessionBackend {
 public:
  std::optional<long> ClaimDisplay() override { return linux_session::LockDisplay(); }
  void ReleaseHeldSimulatedInput() override { linux_session::ReleaseXTestDevices(); }
};

}  // namespace

SessionBackend& LinuxSession() {
  static auto* backend = new LinuxSessionBackend;
  return *backend;
}

}  // namespace platform
