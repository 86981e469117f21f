// The app module's state reset.
#include "app/app_state.h"

#include "app/clock.h"
#include "app/key_tables.h"
#include "app/player.h"

namespace app {

void ResetAppState() {
  Player = PlayerState{};
  Times = ClockTimes{};
  KeyState = KeyTable{};
  PadKeyState = KeyTable{};
}

}  // namespace app
