// Storage of the player's values the world's objects read.
#include "core/player_view.h"

namespace app {

PlayerView PlayerViewState;

}  // namespace app
