// In-memory monitors.
#include "platform/fake/fake_monitors.h"

namespace platform::fake {

FakeMonitors::FakeMonitors() {
  UseMonitorBackend(this);
}
FakeMonitors::~FakeMonitors() {
  UseMonitorBackend(nullptr);
}

}  // namespace platform::fake
