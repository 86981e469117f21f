// The player: the eye point with its velocity, moved in fixed 5 ms steps with gravity, a spring
// that holds the eye above the floor, sliding on steep ground and collision against the
// terrain and the map's sectors; the camera built from its position, heading and pitch; the
// start position and the fall out of the world.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/player_view.h"
#include "desktop/modProcesses.h"
#include "dx9_vb/d3dx_math.h"
#include "platform/start_program.h"
#include "render/device_setup.h"

namespace app {

using render::PlayerPos;   // eye position
extern dx9::Vec3 StepVec;  // velocity change of the current step
extern dx9::Vec3 WalkVel;  // wanted velocity from input, y always 0
extern bool Airborne;      // not supported at the last step
extern float EyeHeight;    // wanted eye height above the floor
extern float Gravity;      // vertical velocity change per step
extern float SupportLift;  // upward velocity change per step on the floor, 0 .. 0.007
extern float WalkSpeed;    // ground speed per step

// Heading and pitch in radians and their sines and cosines, written by the frame loop.
extern float Yaw, Pitch;
extern float SinYaw, CosYaw, SinPitch, CosPitch;

// The view transform, rebuilt by UpdateCamera with the camera axes (core/player_view.h).
using render::ViewMatrix;

// Kept by MovePlayer between steps.
extern dx9::Vec3 LastGoodPos;    // PlayerPos after the last step that moved
extern dx9::Vec3 GroundNormal;   // highest support of the last step; zero while airborne
extern std::int32_t StuckCount;  // consecutive steps in which every attempt was blocked

// What the player calls in objects the main form owns; unset members are skipped.
struct PlayerLinks {
  std::function<void(float)> PlayStep;              // the landing sound, strength 0 .. 1
  std::function<void()> PlayStart;                  // the start sound, from its beginning
  std::function<void(const dx9::Vec3&)> RaiseDust;  // a landing: dust at the feet, on the floor
  // Ends the first running process of that image name (the process module's by default).
  std::function<bool(const std::string&)> KillProcessByName = desktop::KillProcessByName;
  // Starts a program of the family (the platform's by default).
  std::function<bool(const std::string&, const std::vector<std::string>&)> StartProgram =
      platform::StartProgram;
  std::function<void()> UnloadMain;  // unload of the main form
};
extern PlayerLinks Links;

// The player at StartPoint, standing, looking along +z.
void ResetPlayer();
// The wanted horizontal velocity from the move direction; leftTrigger is the gamepad's left
// trigger (0 .. 255), which boosts the ground speed up to six times.
void SetWalkVelocity(const dx9::Vec3& dir, std::uint8_t leftTrigger);
// One 5 ms step.
void MovePlayer();
void UpdateCamera();
// Whether the player's body touches a point within r.
bool IsPlayerNear(const dx9::Vec3& point, float r);

}  // namespace app
