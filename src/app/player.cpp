// The player's movement step, its collision response, the camera and the start position.
#include "app/player.h"

#include <algorithm>
#include <cmath>

#include "platform/paths.h"
#include "world/modWorld.h"

namespace app {

PlayerState Player;

namespace {

constexpr float NoFloor = -999999.0f;
constexpr float Radius = 1.125f, StandHeight = 1.5f, HeadRoom = 0.8f;

dx9::Vec3 Add(const dx9::Vec3& a, const dx9::Vec3& b) {
  return dx9::Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

dx9::Vec3 Scale(const dx9::Vec3& v, float s) {
  return dx9::Vec3{v.x * s, v.y * s, v.z * s};
}

// Removes the part of V that points into the surface n, with a bounce of 0.1 %.
void CorrectVelocity(dx9::Vec3& V, const dx9::Vec3& n) {
  float dot = dx9::Vec3Dot(V, n);
  V = Add(V, Scale(n, dot < 0 ? -1.001f * dot : 0.001f * dot));
}

void LeaveWorld() {
  if (Links.KillProcessByName) Links.KillProcessByName("TarvelContextMenu.exe");
  if (Links.StartProgram) Links.StartProgram(platform::ResolveAppPath("TarvelWallpaper"), {});
  if (Links.UnloadMain) Links.UnloadMain();
}

}  // namespace

void ResetPlayer() {
  PlayerPos = world::StartPoint;
  Yaw = 0;
  Pitch = 0;
  core::PlayerVel = {};
  WalkVel = {};
  Gravity = -0.001f;
  EyeHeight = 4;
  // Where a blocked step sends the player back to: the start, until a step has moved.
  LastGoodPos = PlayerPos;
  StuckCount = 0;
  if (Links.PlayStart) Links.PlayStart();
}

void SetWalkVelocity(const dx9::Vec3& dir, std::uint8_t leftTrigger) {
  const float len = dx9::Vec3Length(dir);
  if (Airborne) {
    WalkVel =
        len > 0.1f ? Scale(dir, 0.1f / len) : dx9::Vec3{core::PlayerVel.x, 0, core::PlayerVel.z};
    return;
  }
  if (len > 0.1f) {
    float boost = leftTrigger;
    if (boost > 0) boost /= 255;
    boost *= 5;
    WalkVel = Scale(dir, WalkSpeed / len * (1 + boost));
  } else {
    WalkVel = {};
  }
}

void MovePlayer() {
  dx9::Vec3& P = PlayerPos;
  dx9::Vec3& V = core::PlayerVel;
  dx9::Vec3& S = StepVec;
  dx9::Vec3& N = GroundNormal;

  // 1. Falling out of the world ends the application.
  if (P.y < -16) {
    LeaveWorld();
    return;
  }

  // 2.-3. Wanted velocity, pushed downhill on steep ground.
  dx9::Vec3 d = WalkVel;
  const float slope = std::sqrt(N.x * N.x + N.z * N.z);
  if (slope > 0.7f) {
    dx9::Vec3 t;
    dx9::Vec3Cross(t, N, dx9::Vec3{0, 1, 0});
    dx9::Vec3Cross(t, t, N);
    d = Add(d, Scale(t, (slope - 0.7f) * -2));
    d.y = 0;
  }

  // 4.-6. The limited change of horizontal velocity, then support and gravity.
  d.x -= V.x;
  d.z -= V.z;
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  const float max = Airborne ? 0.0007f : 0.002f;
  S = len > max ? Scale(d, max / len) : d;
  S.y += SupportLift;
  S.y += Gravity;
  V = Add(V, S);

  // 7.-8. Up to four attempts to move.
  float floorY = NoFloor;
  N = {0, 1, 0};
  dx9::Vec3 contact{};  // the last normal a sector returned
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (attempt == 2) V = dx9::Vec3{V.x - S.x, V.y - S.y, V.z - S.z};
    bool free = true;
    dx9::Vec3 probe = Add(P, V);
    const float h = world::TerrainHeight(probe.x, probe.z);
    if (h > floorY) {
      floorY = h;
      if (world::Landscape) world::Landscape->NormalAt(probe.x, probe.z, N);
    }
    if (floorY + 2 - 0.5f > probe.y) {
      free = false;
      CorrectVelocity(V, N);
      probe = Add(P, V);
    } else {
      for (const world::clsSector& sector : world::Sectors) {
        float F;
        bool hit;
        sector.CollidePlayer(probe, P, Radius, StandHeight, HeadRoom, EyeHeight, contact, F, hit);
        if (hit) {
          free = false;
          CorrectVelocity(V, contact);
          probe = Add(P, V);
          if (contact.y < 0) {
            if (EyeHeight > 2) EyeHeight -= 0.01f;
            P.y -= 0.03f;
          }
        }
        if (F > floorY) {
          floorY = F;
          N = contact;
        }
      }
    }
    if (!free) continue;

    P = probe;
    if (P.y - floorY < EyeHeight + 0.5f) {
      const float sink = floorY + EyeHeight - P.y;
      SupportLift = std::clamp(sink * 0.01f - V.y * 0.27f, 0.0f, 0.007f);
      if (Airborne && Links.PlayStep) Links.PlayStep(std::min(std::fabs(V.y) * 5, 1.0f));
      if (Airborne && Links.RaiseDust) Links.RaiseDust(dx9::Vec3{P.x, floorY, P.z});
      Airborne = false;
      WalkSpeed = (0.1f - 0.02f) * (P.y - 2 - floorY) / (4 - 2) + 0.02f;
    } else {
      SupportLift = 0;
      Airborne = true;
      N = {0, 0, 0};
    }
    StuckCount = 0;
    LastGoodPos = P;
    return;
  }

  // 9. Every attempt was blocked: back to the last good position, a few times.
  if (StuckCount <= 8) {
    StuckCount += 1;
    V = Scale(V, -0.5f);
    P = LastGoodPos;
  }
}

void UpdateCamera() {
  core::LookDir = dx9::Vec3{SinYaw * CosPitch, -SinPitch, CosYaw * CosPitch};
  core::UpDir = dx9::Vec3{SinYaw * SinPitch, CosPitch, CosYaw * SinPitch};
  core::RightDir = dx9::Vec3{CosYaw, 0, -SinYaw};
  dx9::MatrixLookAtLH(ViewMatrix, PlayerPos, Add(PlayerPos, core::LookDir), dx9::Vec3{0, 1, 0});
}

bool IsPlayerNear(const dx9::Vec3& point, float r) {
  const dx9::Vec3& P = PlayerPos;
  const float dx = P.x - point.x, dz = P.z - point.z;
  return P.y + 0.8f + r > point.y && P.y - EyeHeight - r < point.y && dx * dx + dz * dz < r * r + 2;
}

}  // namespace app
