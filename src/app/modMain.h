// The start-up procedure Main of modMain; its shared routines are in core/shared_routines.h.
#pragma once

namespace app {

// The start-up: an empty command line relaunches the program with the argument "runas"; a
// first blank-separated piece containing "runas" in any letter case claims the display (while
// another world holds it, says so and ends with status 1), lets go of simulated input left
// held, and shows the splash and the main form; anything else returns at once.
void Main();

}  // namespace app
