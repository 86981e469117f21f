// The player's step: resting, walking off a ledge and landing, sliding, ceilings, tight
// corners, falling out of the world; the camera and the proximity test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "app/player.h"
#include "entities/clsItems.h"
#include "support/world_files.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using testsupport::AppDir;
using testsupport::GeometryFile;
using testsupport::Rectangle;
using testsupport::SectorRecord;

class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    world::ResetWorldState();
    app::Links = {};
    app::Links.PlayStep = [this](float v) { landings.push_back(v); };
    app::Links.UnloadMain = [this] { ++unloads; };
    // Never the real process module here: it would end other tests' programs of that name.
    app::Links.KillProcessByName = [this](const std::string& name) {
      killed.push_back(name);
      return true;
    };
  }
  void TearDown() override {
    map.Free();
    world::ResetWorldState();
    app::Links = {};
  }
  // Flat terrain at height 0 and the given sectors; the player standing at rest at (x, z).
  void World(const std::vector<SectorRecord>& sectors, float x = 100, float z = 100,
             float floor = 0) {
    map.Free();
    world::ResetWorldState();
    dir.Write("3DEngine/Maps/flat.raw", testsupport::HeightFile(0));
    dir.Write("3DEngine/Maps/geo.bin", GeometryFile(sectors, {}));
    dir.Write("3DEngine/Maps/t.map", "hmap flat.raw\ngmap geo.bin\n");
    map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
    world::StartPoint = {x, floor + 4, z};
    app::ResetPlayer();
    Rest(floor);
  }
  // The settled state of a standing player: the spring balances gravity 0.1 below EyeHeight.
  void Rest(float floor) {
    app::PlayerPos.y = floor + app::EyeHeight - 0.1f;
    core::PlayerVel = {};
    app::SupportLift = 0.001f;
    app::Airborne = false;
    app::GroundNormal = {0, 1, 0};
    app::StuckCount = 0;
    app::LastGoodPos = app::PlayerPos;
  }
  AppDir dir;
  world::clsMap map;
  std::vector<float> landings;
  std::vector<std::string> killed;
  int unloads = 0;
};

TEST_F(Player, ResetPutsThePlayerAtTheStartStanding) {
  int starts = 0;
  app::Links.PlayStart = [&] { ++starts; };
  world::StartPoint = {10, 20, 30};
  app::Yaw = app::Pitch = 1;
  core::PlayerVel = app::WalkVel = {1, 1, 1};
  app::ResetPlayer();
  EXPECT_EQ(app::PlayerPos.z, 30);
  EXPECT_EQ(app::Yaw, 0);
  EXPECT_EQ(core::PlayerVel.x, 0);
  EXPECT_EQ(app::WalkVel.y, 0);
  EXPECT_EQ(app::EyeHeight, 4);
  EXPECT_EQ(app::Gravity, -0.001f);
  EXPECT_EQ(starts, 1);
}

TEST_F(Player, AtRestOnFlatGroundStaysAtRest) {
  World({});
  const dx9::Vec3 start = app::PlayerPos;
  for (int i = 0; i < 2000; ++i) app::MovePlayer();
  EXPECT_EQ(app::PlayerPos.x, start.x);
  EXPECT_EQ(app::PlayerPos.z, start.z);
  EXPECT_NEAR(app::PlayerPos.y, start.y, 1e-4);
  EXPECT_EQ(core::PlayerVel.x, 0);
  EXPECT_EQ(core::PlayerVel.z, 0);
  EXPECT_FALSE(app::Airborne);
  EXPECT_TRUE(landings.empty());
  EXPECT_NEAR(app::WalkSpeed, 0.1f, 0.005f);
}

TEST_F(Player, SettlesFromTheStartPointAndWalksAtTheWalkSpeed) {
  World({});
  app::PlayerPos.y = 4;
  app::SupportLift = 0;
  for (int i = 0; i < 3000; ++i) app::MovePlayer();
  EXPECT_NEAR(app::PlayerPos.y, 3.9f, 0.01f);
  app::SetWalkVelocity({0, 0, 1}, 0);
  EXPECT_NEAR(app::WalkVel.z, 0.1f, 0.005f);
  for (int i = 0; i < 200; ++i) app::MovePlayer();
  EXPECT_NEAR(core::PlayerVel.z, app::WalkVel.z, 1e-4);
  EXPECT_GT(app::PlayerPos.z, 110);
  // A full left trigger makes it six times as fast; diagonal input is as fast as straight.
  app::SetWalkVelocity({3, 0, 4}, 255);
  EXPECT_NEAR(dx9::Vec3Length(app::WalkVel), 6 * app::WalkSpeed, 1e-6);
  app::SetWalkVelocity({0.05f, 0, 0}, 0);
  EXPECT_EQ(app::WalkVel.x, 0);
}

TEST_F(Player, WalkingOffALedgeTurnsAirborneAndLandingPlaysTheStep) {
  SectorRecord block{0, 0, 30, 0, 1, 1, Rectangle(0, 0, 50, 50)};
  World({block}, 40, 25, 30);
  std::vector<dx9::Vec3> dust;
  app::Links.RaiseDust = [&](const dx9::Vec3& at) { dust.push_back(at); };
  bool wasAirborne = false;
  for (int i = 0; i < 5000 && landings.empty(); ++i) {
    app::SetWalkVelocity({1, 0, 0}, 0);
    app::MovePlayer();
    if (app::Airborne && !wasAirborne) {
      wasAirborne = true;
      // It turns airborne over the terrain, once the eye is EyeHeight + 0.5 above it.
      EXPECT_GT(app::PlayerPos.x, 50);
      EXPECT_GE(app::PlayerPos.y, app::EyeHeight + 0.5f);
      EXPECT_EQ(app::GroundNormal.y, 0);
    }
  }
  EXPECT_TRUE(wasAirborne);
  ASSERT_EQ(landings.size(), 1u);
  EXPECT_EQ(landings[0], 1.0f);  // a fall of 26 units lands faster than 0.2 per step
  EXPECT_FALSE(app::Airborne);
  // A cloud of dust where it landed: on the terrain below the eye, past the ledge.
  ASSERT_EQ(dust.size(), 1u);
  EXPECT_EQ(dust[0].y, 0);
  EXPECT_EQ(dust[0].x, app::PlayerPos.x);
  EXPECT_GT(dust[0].x, 50);
}

TEST_F(Player, LandingVolumeFollowsTheVerticalSpeed) {
  World({});
  struct Case {
    float vy, volume;
  } cases[] = {{-0.25f, 1.0f}, {-0.2f, 1.0f}, {-0.1f, 0.505f}};
  for (const Case& c : cases) {
    landings.clear();
    app::PlayerPos.y = 4.2f;
    core::PlayerVel = {0, c.vy, 0};
    app::SupportLift = 0;
    app::Airborne = true;
    app::MovePlayer();
    ASSERT_EQ(landings.size(), 1u) << c.vy;
    EXPECT_NEAR(landings[0], c.volume, 1e-5) << c.vy;
  }
}

TEST_F(Player, SlidesOnlyWhereTheGroundIsSteeperThanSevenTenths) {
  World({});
  struct Case {
    dx9::Vec3 normal;
    float stepX;
  } cases[] = {
      {{0.7f, 0.71414284f, 0}, 0},
      {{0.5f, 0.8660254f, 0}, 0},
      {{0.8f, 0.6f, 0}, 0.002f},  // pushed downhill, limited to 0.002 per step
  };
  for (const Case& c : cases) {
    Rest(0);
    app::GroundNormal = c.normal;
    app::WalkVel = {};
    app::MovePlayer();
    EXPECT_NEAR(app::StepVec.x, c.stepX, 1e-7) << c.normal.x;
    EXPECT_EQ(app::StepVec.z, 0);
  }
}

TEST_F(Player, WithoutTerrainTheGroundIsAtZeroUnderTheSectors) {
  // The start point lies beside the sector, on the ground the map has no terrain for.
  SectorRecord block{0, 0, 10, 0, 1, 1, Rectangle(0, 0, 50, 200)};
  dir.Write("3DEngine/Maps/geo.bin", GeometryFile({block}, {{100, 100, 0, 0}}));
  dir.Write("3DEngine/Maps/t.map", "gmap geo.bin\n");
  entities::clsItems items;
  items.Map = &map;
  map.SetStartPoint = [&](const world::MapPoint& p) { items.SetStartPoint(p); };
  map.LoadMap(dir.Path("3DEngine/Maps/t.map"));
  ASSERT_FALSE(world::Landscape);
  EXPECT_EQ(world::StartPoint.y, 4);
  EXPECT_EQ(map.GetFloorHeight({20, 12, 20}), 10);  // a sector's top still counts
  app::ResetPlayer();
  for (int i = 0; i < 600; ++i) {
    app::SetWalkVelocity({1, 0, 0}, 0);
    app::MovePlayer();
  }
  EXPECT_EQ(unloads, 0);
  EXPECT_NEAR(app::PlayerPos.y, 3.9f, 0.05f);
  EXPECT_GT(app::PlayerPos.x, 110);
}

TEST_F(Player, ALowCeilingLowersTheEyeHeightNeverBelowTwoAndThePlayerWalksOut) {
  // The player stands under a block whose underside lies this high above the ground. Under 4
  // the eye settles at 3.2 with the head just under it; under 2.5 the eye must sink to 1.7,
  // below the lowest eye height of 2, so the head stays pressed against the block.
  for (float underside : {4.0f, 2.5f}) {
    SCOPED_TRACE(underside);
    SectorRecord ceiling{0, 0, 10, 3, 1, 1, Rectangle(90, 90, 110, 110)};
    World({ceiling});
    world::Sectors[0].yMin = underside;
    world::Sectors[0].yMid = (underside + 10) / 2;
    const float eyeBefore = app::PlayerPos.y;
    app::MovePlayer();
    EXPECT_LT(app::EyeHeight, 4);
    for (int i = 0; i < 5000; ++i) app::MovePlayer();
    const float contacts = (4 - app::EyeHeight) / 0.01f;  // 0.01 per contact
    EXPECT_NEAR(contacts, std::round(contacts), 1e-3);
    EXPECT_GE(app::EyeHeight, 1.99f);
    EXPECT_LT(app::PlayerPos.y + 0.8f, underside + 0.01f);  // the head fits under the block
    EXPECT_LT(app::PlayerPos.y, eyeBefore);
    // It walks out from under the block; in the open the eye rests 0.1 below the eye height,
    // which does not grow back.
    for (int i = 0; i < 6000 && app::PlayerPos.x < 115; ++i) {
      app::SetWalkVelocity({1, 0, 0}, 0);
      app::MovePlayer();
    }
    ASSERT_GE(app::PlayerPos.x, 115);
    app::SetWalkVelocity({0, 0, 0}, 0);
    for (int i = 0; i < 2000; ++i) app::MovePlayer();
    EXPECT_NEAR(app::PlayerPos.y, app::EyeHeight - 0.1f, 0.01f);
    EXPECT_LT(app::EyeHeight, 4);
  }
}

TEST_F(Player, BlockedAtItsFirstStepThePlayerGoesBackToTheStartPoint) {
  // The start point lies under a block 3 above the ground: the first steps are blocked until
  // the player has ducked under it, and each sends it back to where it started.
  SectorRecord ceiling{0, 0, 10, 3, 1, 1, Rectangle(90, 90, 110, 110)};
  World({ceiling});
  app::LastGoodPos = {};  // as when the program starts: no step has moved yet
  app::ResetPlayer();
  app::MovePlayer();
  EXPECT_EQ(app::StuckCount, 1);
  EXPECT_EQ(app::PlayerPos.x, 100);
  EXPECT_EQ(app::PlayerPos.y, 4);
  EXPECT_EQ(app::PlayerPos.z, 100);
  for (int i = 0; i < 3000; ++i) app::MovePlayer();
  EXPECT_EQ(app::StuckCount, 0);
  EXPECT_EQ(app::PlayerPos.x, 100);
  EXPECT_EQ(app::PlayerPos.z, 100);
  EXPECT_GT(app::PlayerPos.y, 1.5f);
  EXPECT_LT(app::PlayerPos.y + 0.8f, 3.01f);
}

TEST_F(Player, BlocksStopTheWalkAndLowStepsAreClimbed) {
  SectorRecord wall{0, 0, 20, 0, 1, 1, Rectangle(110, 0, 120, 200)};
  SectorRecord step{0, 0, 1, 0, 1, 1, Rectangle(90, 0, 110, 200)};
  World({wall, step}, 80, 100);
  for (int i = 0; i < 4000; ++i) {
    app::SetWalkVelocity({1, 0, 0}, 0);
    app::MovePlayer();
  }
  EXPECT_GT(app::PlayerPos.x, 100);         // up on the step
  EXPECT_LT(app::PlayerPos.x, 110 - 1.0f);  // held off the wall by the body's radius
  EXPECT_NEAR(app::PlayerPos.y, 1 + 3.9f, 0.2f);
}

TEST_F(Player, TheEyeStaysOneAndAHalfAboveTheTerrainOrGoesBackToWhereItLastMoved) {
  World({});
  struct Case {
    float above;  // the eye's height over the flat terrain
    bool moves;
  } cases[] = {{1.51f, true}, {1.49f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.above);
    app::PlayerPos = {100, c.above, 100};
    app::LastGoodPos = {90, 3.9f, 95};
    core::PlayerVel = {0.05f, 0, 0};
    app::WalkVel = {};          // the step's change of velocity: -0.002 in x
    app::SupportLift = 0.001f;  // balances gravity: no vertical change
    app::StuckCount = 0;
    app::MovePlayer();
    if (c.moves) {
      EXPECT_FLOAT_EQ(app::PlayerPos.x, 100.048f);
      EXPECT_FLOAT_EQ(core::PlayerVel.x, 0.048f);
      EXPECT_EQ(app::StuckCount, 0);
    } else {
      // Every attempt is blocked: the third takes back the step's change, and the player
      // returns to where it last moved, its velocity halved and turned back.
      EXPECT_EQ(app::PlayerPos.x, 90);
      EXPECT_EQ(app::PlayerPos.y, 3.9f);
      EXPECT_EQ(app::PlayerPos.z, 95);
      EXPECT_FLOAT_EQ(core::PlayerVel.x, -0.025f);
      EXPECT_EQ(app::StuckCount, 1);
    }
  }
}

TEST_F(Player, PressedIntoATightCornerItIsSentBackAndNeverStaysStuck) {
  // Two blocks whose walls meet at (120, 100) in a notch of 14 degrees, open towards -x: the
  // body, 1.125 in radius, touches both walls 1.125 * sqrt(65) before the apex. Walking into
  // it, each wall turns the velocity along itself into the other, so every attempt of a step
  // can be blocked.
  SectorRecord upper{
      0, 0, 20, 0, 1, 1, {{120, 100, 1, 0}, {140, 100, 1, 0}, {140, 130, 1, 0}, {40, 110, 1, 0}}};
  SectorRecord lower{
      0, 0, 20, 0, 1, 1, {{140, 70, 1, 0}, {140, 100, 1, 0}, {120, 100, 1, 0}, {40, 90, 1, 0}}};
  World({upper, lower}, 100, 100.3f);
  const float deepest = 120 - 1.125f * std::sqrt(65.0f);
  auto horizontal = [](const dx9::Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); };
  int stuckSteps = 0;
  float farthest = 0;
  dx9::Vec3 last = app::PlayerPos;
  for (int step = 0; step < 1000; ++step) {
    SCOPED_TRACE(step);
    app::SetWalkVelocity({1, 0, 0}, 0);
    const dx9::Vec3 before = core::PlayerVel;
    app::MovePlayer();
    farthest = std::max(farthest, app::PlayerPos.x);
    if (app::StuckCount > 0) {
      ++stuckSteps;
      // The step after a blocked one moves again: the push of its own step, taken back in
      // the third attempt, does not hold the player in the corner.
      ASSERT_EQ(app::StuckCount, 1);
      // Back where it last moved, turned out of the corner at no more than half the speed it
      // came with (the walls take some, the step's change adds at most 0.002 twice).
      EXPECT_EQ(app::PlayerPos.x, last.x);
      EXPECT_EQ(app::PlayerPos.z, last.z);
      EXPECT_LT(core::PlayerVel.x, 0);
      EXPECT_LE(horizontal(core::PlayerVel), 0.5f * (horizontal(before) + 0.004f));
    }
    last = app::PlayerPos;
  }
  EXPECT_GT(stuckSteps, 10);
  EXPECT_LT(farthest, deepest + 1e-3f);  // it never gets past touching both walls
  EXPECT_GT(farthest, deepest - 0.01f);
}

TEST_F(Player, StuckNineStepsInARowItStaysWhereItIs) {
  World({});
  app::LastGoodPos = {90, 3.9f, 95};
  app::StuckCount = 0;
  for (int step = 1; step <= 10; ++step) {
    app::PlayerPos = {100, 1, 100};  // sunk into the terrain: every attempt is blocked
    core::PlayerVel = {0.05f, 0, 0};
    app::MovePlayer();
    EXPECT_EQ(app::PlayerPos.x, step <= 9 ? 90 : 100) << step;
  }
  EXPECT_EQ(app::StuckCount, 9);
}

TEST_F(Player, InTheAirTheInputSteersSlightlyAndWithoutItTheMomentumIsKept) {
  World({});
  app::PlayerPos = {100, 60, 100};
  core::PlayerVel = {0.05f, 0, 0};
  app::Airborne = true;
  app::SupportLift = 0;
  app::GroundNormal = {0, 0, 0};
  app::SetWalkVelocity({0, 0, 0}, 0);
  app::MovePlayer();
  EXPECT_FLOAT_EQ(core::PlayerVel.x, 0.05f);
  EXPECT_EQ(core::PlayerVel.z, 0);
  EXPECT_FLOAT_EQ(core::PlayerVel.y, -0.001f);  // gravity alone
  EXPECT_TRUE(app::Airborne);
  // Sideways input: the velocity turns by at most 0.0007 a step, whatever the trigger.
  for (std::uint8_t trigger : {0, 255}) {
    const dx9::Vec3 before = core::PlayerVel;
    app::SetWalkVelocity({0, 0, 1}, trigger);
    app::MovePlayer();
    const float dx = core::PlayerVel.x - before.x, dz = core::PlayerVel.z - before.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 0.0007f, 1e-7) << int{trigger};
    EXPECT_GT(dz, 0) << int{trigger};
  }
}

TEST_F(Player, FallingBelowMinusSixteenEndsTheApplication) {
  World({});
  dir.Write("TarvelWallpaper", "#!/bin/sh\ntouch \"$(dirname \"$0\")/wallpaper-started\"\n");
  chmod(dir.Path("TarvelWallpaper").c_str(), 0755);
  app::PlayerPos = {300, -16, 300};
  app::MovePlayer();
  EXPECT_EQ(unloads, 0);
  EXPECT_TRUE(killed.empty());
  app::PlayerPos = {300, -16.001f, 300};
  const dx9::Vec3 before = app::PlayerPos;
  app::MovePlayer();
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(killed, (std::vector<std::string>{"TarvelContextMenu.exe"}));
  EXPECT_EQ(app::PlayerPos.y, before.y);  // nothing else happens in that step
  bool started = false;
  for (int i = 0; i < 100 && !started; ++i) {
    started = std::filesystem::exists(dir.Path("wallpaper-started"));
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(started);
}

TEST_F(Player, CameraAxesAndView) {
  // Where the view puts points around the eye: ahead on +z at their distance, right on +x,
  // up on +y, the eye itself at the origin.
  auto inView = [](const dx9::Vec3& p) {
    dx9::Vec3 v;
    dx9::Vec3TransformNormal(v, p, app::ViewMatrix);
    return dx9::Vec3{v.x + app::ViewMatrix.m[3][0], v.y + app::ViewMatrix.m[3][1],
                     v.z + app::ViewMatrix.m[3][2]};
  };
  auto expectAt = [](const dx9::Vec3& got, const dx9::Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_NEAR(got.z, want.z, 1e-5);
  };
  // Turned a quarter to the right: looking along +x.
  app::PlayerPos = {1, 2, 3};
  app::SinYaw = 1, app::CosYaw = 0, app::SinPitch = 0, app::CosPitch = 1;
  app::UpdateCamera();
  EXPECT_EQ(core::LookDir.x, 1);
  EXPECT_EQ(core::LookDir.z, 0);
  EXPECT_EQ(core::RightDir.z, -1);
  EXPECT_EQ(core::UpDir.y, 1);
  expectAt(inView({1, 2, 3}), {0, 0, 0});
  expectAt(inView({4, 2, 3}), {0, 0, 3});
  expectAt(inView({1, 2, 1}), {2, 0, 0});  // -z is on the right
  expectAt(inView({1, 3, 3}), {0, 1, 0});
  // Looking down, a positive pitch: the point along the look direction lies straight ahead,
  // and the camera's up leans forward.
  app::SinYaw = 0, app::CosYaw = 1, app::SinPitch = 0.6f, app::CosPitch = 0.8f;
  app::UpdateCamera();
  EXPECT_FLOAT_EQ(core::LookDir.y, -0.6f);
  EXPECT_FLOAT_EQ(core::LookDir.z, 0.8f);
  EXPECT_FLOAT_EQ(core::UpDir.z, 0.6f);
  expectAt(inView({1, 2 - 3, 3 + 4}), {0, 0, 5});
  expectAt(inView({2, 2, 3}), {1, 0, 0});
  expectAt(inView({1, 2 + 0.8f, 3 + 0.6f}), {0, 1, 0});
}

TEST_F(Player, IsPlayerNear) {
  app::PlayerPos = {0, 10, 0};
  app::EyeHeight = 4;
  struct Case {
    dx9::Vec3 point;
    float r;
    bool near;
  } cases[] = {
      {{1, 10, 0.9f}, 0, true},  // horizontally closer than the square root of 2
      {{1, 10, 1.01f}, 0, false}, {{0, 10.79f, 0}, 0, true},
      {{0, 10.8f, 0}, 0, false},                          // above the head
      {{0, 6.01f, 0}, 0, true},   {{0, 6, 0}, 0, false},  // below the feet
      {{0, 5.5f, 0}, 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::IsPlayerNear(c.point, c.r), c.near) << c.point.x << c.point.y << c.point.z;
  }
}

}  // namespace
