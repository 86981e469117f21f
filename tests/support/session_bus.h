// A private D-Bus session bus for tests, so that services it starts on demand (GVfs and its
// metadata daemon, which keep the file manager's marks such as metadata::trusted) serve this
// test alone. Stops with the handle; the services it started end with it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace testsupport {

class SessionBus {
 public:
  // A bus listening on a socket in folder; env ("NAME=value") is added to the environment of
  // the bus and of the services it starts (a test session's home and folders).
  explicit SessionBus(const std::string& folder, const std::vector<std::string>& env = {});
  bool Ok() const { return ok_; }
  // "unix:path=..."
  const std::string& Address() const { return address_; }
  // Sets DBUS_SESSION_BUS_ADDRESS for this process (and children); before GIO's first use.
  void Export() const;

 private:
  std::unique_ptr<Process> daemon_;
  std::string address_;
  bool ok_ = false;
};

}  // namespace testsupport
