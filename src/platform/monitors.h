// Monitors: EnumDisplayMonitors and GetMonitorInfoA over the monitors of the display, in the
// order the display reports them, each with its bounds, work area and primary flag.
// Back ends: x11 (XRandR monitors, _NET_WORKAREA), wayland (the output) and fake
// (platform/fake/fake_monitors.h).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

// A monitor of the last enumeration (1-based index; 0 = none).
using HMONITOR = std::uintptr_t;

inline constexpr std::uint32_t MONITORINFOF_PRIMARY = 1;

// cbSize must be 40, the size of the record on the original platform.
struct MONITORINFO {
  std::uint32_t cbSize = 0;
  RECT rcMonitor;
  RECT rcWork;
  std::uint32_t dwFlags = 0;
};

// One monitor as a back end reports it; readable false when its information cannot be read.
struct MonitorRecord {
  RECT bounds;
  RECT work;
  bool primary = false;
  bool readable = true;
};

class MonitorBackend {
 public:
  virtual ~MonitorBackend() = default;
  // Every monitor in enumeration order; exactly one is primary when any is readable.
  virtual std::vector<MonitorRecord> Monitors() = 0;
};

MonitorBackend& Monitors();

// Enumeration callback: monitor, device context (always 0), monitor rectangle, caller's
// data; returns false to stop.
using MONITORENUMPROC = bool (*)(HMONITOR monitor, std::uintptr_t hdc, RECT* rect,
                                 std::intptr_t data);

// Calls proc for every monitor (hdc and clip must be 0/nullptr: the whole virtual screen).
bool EnumDisplayMonitors(std::uintptr_t hdc, const RECT* clip, MONITORENUMPROC proc,
                         std::intptr_t data);
// Fills info for a monitor of the last enumeration; false when it cannot be read or cbSize
// is not 40.
bool GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);

}  // namespace platform
