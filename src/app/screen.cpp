// AllScreens over EnumDisplayMonitors and GetMonitorInfoA, and PrimaryScreen.
#include "app/screen.h"

#include "platform/monitors.h"

namespace app {

namespace {

// The module array the enumeration fills.
std::vector<std::optional<Screen>>& Screens() {
  static auto* screens = new std::vector<std::optional<Screen>>;
  return *screens;
}

Rectangle RectangleOf(const platform::RECT& r) {
  Rectangle out;
  out.left = r.left;
  out.top = r.top;
  out.right = r.right;
  out.bottom = r.bottom;
  out.Width_ = r.right - r.left;
  out.Height = r.bottom - r.top;
  out.Size = Size{out.Height, out.Width_};
  out.Location = Point{r.top, r.left};
  return out;
}

bool MonitorEnumProc(platform::HMONITOR monitor, std::uintptr_t, platform::RECT*,
                     std::intptr_t data) {
  auto* count = reinterpret_cast<std::int32_t*>(data);
  Screens().resize(static_cast<std::size_t>(*count) + 1);
  platform::MONITORINFO info;
  info.cbSize = 40;
  if (platform::GetMonitorInfoA(monitor, &info)) {
    Screen screen;
    screen.Primary = info.dwFlags == platform::MONITORINFOF_PRIMARY;
    screen.Bounds = RectangleOf(info.rcMonitor);
    screen.WorkingArea = RectangleOf(info.rcWork);
    Screens()[static_cast<std::size_t>(*count)] = screen;
  }
  *count += 1;
  return true;
}

}  // namespace

std::vector<std::optional<Screen>> Screen::AllScreens() const {
  Screens().clear();
  std::int32_t count = 0;
  platform::EnumDisplayMonitors(0, nullptr, &MonitorEnumProc,
                                reinterpret_cast<std::intptr_t>(&count));
  return Screens();
}

Screen Screen::PrimaryScreen() const {
  for (const auto& screen : GetMy().Computer.Screen.AllScreens())
    if (screen && screen->Primary) return *screen;
  return Screen();
}

My& GetMy() {
  static auto* my = new My;  // lives until the process ends
  return *my;
}

}  // namespace app
