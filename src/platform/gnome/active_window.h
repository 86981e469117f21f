// The window in front of a GNOME session as its accessibility bus reports it (GNOME tells
// clients nothing of other windows): the window an application last reported activated, with
// its title, the application's name and its process as the bus knows it, and whether it is
// the shell's own (its menus, the overview). Programs that are not on that bus (the bus does
// not run, or the toolkit does not take part) and windows activated before the start stay
// unknown.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::gnome {

struct ActiveWindow {
  std::string title;
  std::string application;
  std::uint32_t pid = 0;  // 0: unknown
  bool shell = false;
};

// Starts watching (once); changed runs on the loop after each activation. False where no
// accessibility bus runs.
bool WatchActiveWindow(std::function<void()> changed);
// The last window reported activated, none once it reported itself deactivated.
std::optional<ActiveWindow> ReportedActiveWindow();

}  // namespace platform::gnome
