// The test's own session bus: dbus-daemon with the session configuration on a socket of its own.
#include "support/session_bus.h"

#include <stdlib.h>

#include <filesystem>

namespace testsupport {

SessionBus::SessionBus(const std::string& folder, const std::vector<std::string>& env) {
  const std::string socket = folder + "/session-bus";
  address_ = "unix:path=" + socket;
  daemon_ = std::make_unique<Process>(
      std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                               "--address=" + address_},
      env);
  ok_ = daemon_->Started() &&
        WaitUntil(10000, [&] { return std::filesystem::exists(socket) || !daemon_->Running(); }) &&
        daemon_->Running();
}

void SessionBus::Export() const {
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

}  // namespace testsupport
