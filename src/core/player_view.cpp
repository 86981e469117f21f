// Storage of the player's values the world's objects read.
#include "core/player_view.h"

namespace app {

dx9::Vec3 PlayerVel{};
dx9::Vec3 LookDir{}, UpDir{}, RightDir{};

}  // namespace app
