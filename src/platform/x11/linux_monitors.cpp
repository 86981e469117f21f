// Monitors on linux: the XRandR monitors in the server's order, the work area from
// _NET_WORKAREA of the current desktop intersected with each monitor. When no monitor is
// flagged primary (Xvfb, many desktops), the one at the origin counts as primary.
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "platform/x11/x11.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The work area of the current desktop, or nothing when the window manager publishes none.
std::optional<RECT> WorkArea() {
  Window root = x11::Root();
  auto areas = x11::CardinalList(root, "_NET_WORKAREA", XA_CARDINAL);
  auto current = x11::CardinalList(root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
  std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
  if (areas.size() < 4 * (desktop + 1)) desktop = 0;
  if (areas.size() < 4) return std::nullopt;
  const long* a = &areas[4 * desktop];
  return RECT{static_cast<std::int32_t>(a[0]), static_cast<std::int32_t>(a[1]),
              static_cast<std::int32_t>(a[0] + a[2]), static_cast<std::int32_t>(a[1] + a[3])};
}

class LinuxMonitorBackend final : public MonitorBackend {
 public:
  std::vector<MonitorRecord> Monitors() override {
    std::vector<MonitorRecord> out;
    Display* d = x11::Connection();
    if (d == nullptr) return out;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(d, x11::Root(), True, &count);
    const std::optional<RECT> work = WorkArea();
    for (int i = 0; i < count; ++i) {
      const XRRMonitorInfo& m = monitors[i];
      MonitorRecord r;
      r.bounds = RECT{m.x, m.y, m.x + m.width, m.y + m.height};
      r.work = work ? Intersect(r.bounds, *work) : r.bounds;
      r.primary = m.primary != 0;
      out.push_back(r);
    }
    if (monitors != nullptr) XRRFreeMonitors(monitors);
    MarkPrimary(out);
    return out;
  }

 private:
  static void MarkPrimary(std::vector<MonitorRecord>& monitors) {
    if (monitors.empty()) return;
    for (const auto& m : monitors)
      if (m.primary) return;
    for (auto& m : monitors) {
      if (m.bounds.left == 0 && m.bounds.top == 0) {
        m.primary = true;
        return;
      }
    }
    monitors.front().primary = true;
  }
};

}  // namespace

MonitorBackend& LinuxMonitors() {
  static auto* backend = new LinuxMonitorBackend;
  return *backend;
}

}  // namespace platform
