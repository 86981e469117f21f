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

// The eye position, beside the velocity and the camera axes (core/player_view.h).
using core::PlayerPos;
// The view transform, rebuilt by UpdateCamera with the camera axes (core/player_view.h).
using render::ViewMatrix;

// The player's state in one struct, with its start values (ResetAppState puts them back).
struct PlayerState {
  dx9::Vec3 StepVec{};    // velocity change of the current step
  dx9::Vec3 WalkVel{};    // wanted velocity from input, y always 0
  bool Airborne = false;  // not supported at the last step
  float EyeHeight = 0;    // wanted eye height above the floor
  float Gravity = 0;      // vertical velocity change per step
  float SupportLift = 0;  // upward velocity change per step on the floor, 0 .. 0.007
  float WalkSpeed = 0;    // ground speed per step

  // Heading and pitch in radians and their sines and cosines, written by the frame loop.
  float Yaw = 0, Pitch = 0;
  float SinYaw = 0, CosYaw = 1, SinPitch = 0, CosPitch = 1;

  // Kept by MovePlayer between steps.
  dx9::Vec3 LastGoodPos{};      // PlayerPos after the last step that moved
  dx9::Vec3 GroundNormal{};     // highest support of the last step; zero while airborne
  std::int32_t StuckCount = 0;  // consecutive steps in which every attempt was blocked

  PlayerLinks Links;
};
extern PlayerState Player;

// The fields under their own names.
inline dx9::Vec3& StepVec = Player.StepVec;
inline dx9::Vec3& WalkVel = Player.WalkVel;
inline bool& Airborne = Player.Airborne;
inline float& EyeHeight = Player.EyeHeight;
inline float& Gravity = Player.Gravity;
inline float& SupportLift = Player.SupportLift;
inline float& WalkSpeed = Player.WalkSpeed;
inline float& Yaw = Player.Yaw;
inline float& Pitch = Player.Pitch;
inline float& SinYaw = Player.SinYaw;
inline float& CosYaw = Player.CosYaw;
inline float& SinPitch = Player.SinPitch;
inline float& CosPitch = Player.CosPitch;
inline dx9::Vec3& LastGoodPos = Player.LastGoodPos;
inline dx9::Vec3& GroundNormal = Player.GroundNormal;
inline std::int32_t& StuckCount = Player.StuckCount;
inline PlayerLinks& Links = Player.Links;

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
