// The start-up procedure Main; the shared routines it is named with are in core/modMain.h.
#pragma once
#include "core/modMain.h"

namespace app {

// The start-up: an empty command line relaunches the program with the argument "runas"; a
// first blank-separated piece containing "runas" in any letter case claims the display (while
// another world holds it, says so and ends with status 1), lets go of simulated input left
// held, and shows the splash and the main form; anything else returns at once.
void Main();

}  // namespace app
