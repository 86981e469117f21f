// Storage of the application core's shared state, and its reset.
#include "core/shared_state.h"

#include "core/player_view.h"
#include "core/shared_routines.h"

namespace core {

SharedState Shared;

void ResetCoreState() {
  Shared = SharedState{};
  PlayerViewState = PlayerView{};
  ResetRandomSeed();
}

}  // namespace core
