// Monitor enumeration over the back end in use: each enumeration takes a fresh snapshot,
// which GetMonitorInfoA then reads.
#include "platform/monitors.h"

#include "platform/services.h"

namespace platform {

namespace {

std::vector<MonitorRecord>& LastEnumeration() {
  static auto* monitors = new std::vector<MonitorRecord>;
  return *monitors;
}
}  // namespace

MonitorBackend& Monitors() {
  return Service(&Services::monitors);
}

bool EnumDisplayMonitors(std::uintptr_t hdc, const RECT* clip, MONITORENUMPROC proc,
                         std::intptr_t data) {
  if (hdc != 0 || clip != nullptr || proc == nullptr) return false;
  LastEnumeration() = Monitors().Monitors();
  const std::size_t count = LastEnumeration().size();
  for (std::size_t i = 0; i < count; ++i) {
    RECT bounds = LastEnumeration()[i].bounds;
    if (!proc(i + 1, 0, &bounds, data)) break;
  }
  return true;
}

bool GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  const auto& monitors = LastEnumeration();
  if (info == nullptr || info->cbSize != 40 || monitor == 0 || monitor > monitors.size())
    return false;
  const MonitorRecord& m = monitors[monitor - 1];
  if (!m.readable) return false;
  info->rcMonitor = m.bounds;
  info->rcWork = m.work;
  info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  return true;
}

}  // namespace platform
