// Storage of the player's values the world's objects read.
#include "core/player_view.h"

namespace core {

PlayerView PlayerViewState;

}  // namespace core
