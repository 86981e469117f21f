// In-memory monitors for unit tests: the test lists them in enumeration order.
#pragma once
#include <vector>

#include "platform/monitors.h"

namespace platform::fake {

class FakeMonitors final : public MonitorBackend {
 public:
  // Installs itself as the monitor back end for its lifetime.
  FakeMonitors();
  ~FakeMonitors() override;
  FakeMonitors(const FakeMonitors&) = delete;
  FakeMonitors& operator=(const FakeMonitors&) = delete;

  std::vector<MonitorRecord> monitors;
  // How many times the monitors were enumerated.
  int enumerations = 0;

  std::vector<MonitorRecord> Monitors() override {
    ++enumerations;
    return monitors;
  }
};

}  // namespace platform::fake
