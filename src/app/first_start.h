// The hint a new user gets: at the first start of the world, once the boxes stand, the console
// says how to play for 10 s, and a mark file in the user's state folder records that it was
// shown.
#pragma once

namespace entities {
class clsConsole;
}

namespace app {

inline constexpr const char* kFirstStartHint =
    "Double-click a box to open it - drag to look - W A S D to walk";
inline constexpr const char* kFirstStartMark = "hint-shown";
// Update steps the hint shows: 10 s, time to read it while looking at the boxes it names.
inline constexpr int kFirstStartHintSteps = 2000;

// Whether the hint is still to be shown: the mark file does not exist.
bool FirstStartHintDue();
// Prints the hint on the console unless the mark file exists, then writes the mark.
void ShowFirstStartHint(entities::clsConsole& console);

}  // namespace app
