// The hint a new user gets: at the first start of the world the console says how to play,
// and a mark file in the user's state folder records that it was shown.
#pragma once

namespace entities {
class clsConsole;
}

namespace app {

inline constexpr const char* kFirstStartHint =
    "Double-click a box to open it - drag to look - W A S D to walk";
inline constexpr const char* kFirstStartMark = "hint-shown";

// Prints the hint on the console unless the mark file exists, then writes the mark.
void ShowFirstStartHint(entities::clsConsole& console);

}  // namespace app
