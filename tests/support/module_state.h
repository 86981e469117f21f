// The modules' process-wide state put back as a fresh process has it, so that a test starts
// from nothing whatever the tests before it in the same process left: the shared flags and
// screen size, the key tables, the player, the clock, the world, the graphics globals, the
// input modules' state and the random sequence. Hooks, timers and the device a loaded main
// form holds go with its unload, which a fixture runs first.
#pragma once

namespace testsupport {

void ResetModuleState();

}  // namespace testsupport
