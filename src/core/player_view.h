// The player's values that the world's objects read: its eye position, its velocity and the
// camera's axes (written by the player's movement and camera); the view transform lives with the
// device state (render::ViewMatrix). Reset with the core's state (core/shared_state.h).
#pragma once
#include "dx9_vb/d3dx_math.h"

namespace core {

struct PlayerView {
  dx9::Vec3 PlayerPos{};  // eye position
  dx9::Vec3 PlayerVel{};  // units per step
  // Camera axes, rebuilt by UpdateCamera.
  dx9::Vec3 LookDir{}, UpDir{}, RightDir{};
};
extern PlayerView PlayerViewState;

// The fields under their own names.
inline dx9::Vec3& PlayerPos = PlayerViewState.PlayerPos;
inline dx9::Vec3& PlayerVel = PlayerViewState.PlayerVel;
inline dx9::Vec3& LookDir = PlayerViewState.LookDir;
inline dx9::Vec3& UpDir = PlayerViewState.UpDir;
inline dx9::Vec3& RightDir = PlayerViewState.RightDir;

}  // namespace core
