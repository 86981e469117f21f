// The app module's process-wide state put back to its start values: the player
// (app/player.h), the clock's times (app/clock.h) and the key tables (app/key_tables.h). Tests
// call it between cases.
#pragma once

namespace app {

void ResetAppState();

}  // namespace app
