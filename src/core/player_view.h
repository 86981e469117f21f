// The player's values that the world's objects read: its velocity and the camera's axes
// (written by the player's movement and camera); its position and the view transform live
// with the device state (render::PlayerPos, render::ViewMatrix).
#pragma once
#include "dx9_vb/d3dx_math.h"

namespace app {

extern dx9::Vec3 PlayerVel;  // units per step
// Camera axes, rebuilt by UpdateCamera.
extern dx9::Vec3 LookDir, UpDir, RightDir;

}  // namespace app
