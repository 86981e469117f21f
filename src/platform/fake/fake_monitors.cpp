// In-memory monitors.
#include "platform/fake/fake_monitors.h"

#include "platform/services.h"

namespace platform::fake {

FakeMonitors::FakeMonitors() {
  UseService(&Services::monitors, this);
}
FakeMonitors::~FakeMonitors() {
  UseService(&Services::monitors, nullptr);
}

}  // namespace platform::fake
