// A clean world and player for the entities' tests, with helpers to build sectors and
// moving sectors in code.
#pragma once
#include <gtest/gtest.h>

#include "app/player.h"
#include "core/shared_routines.h"
#include "world/modWorld.h"

namespace entitiestest {

// Every test starts from an empty world, a player at the origin with no camera, and the
// random sequence from its start.
class EntitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world::ResetWorldState();
    app::PlayerPos = core::PlayerVel = core::LookDir = core::UpDir = core::RightDir = {};
    app::Yaw = app::Pitch = 0;
    core::ResetRandomSeed();
  }
  void TearDown() override { world::ResetWorldState(); }

  // A square block from (x0, z0) to (x1, z1) between bottom and top; returns its index.
  static std::int32_t AddBlock(float x0, float z0, float x1, float z1, float bottom, float top) {
    std::vector<world::SectorVertex> outline = {
        {x0, z0, 1, 0}, {x0, z1, 1, 0}, {x1, z1, 1, 0}, {x1, z0, 1, 0}};
    world::Sectors.emplace_back();
    world::Sectors.back().SetOutline(outline, top, bottom, 1, 1);
    world::SectorCount = static_cast<std::int32_t>(world::Sectors.size());
    return world::SectorCount - 1;
  }

  // A moving sector over sector s with the given link and limits, as the map loader makes it.
  static world::DoorRecord& AddDoor(std::int32_t s, std::int32_t link, float lower, float upper) {
    const world::clsSector& sector = world::Sectors[s];
    world::DoorRecord door{};
    dx9::MatrixIdentity(door.world);
    door.sector = s;
    door.link = link;
    door.baseFloor = sector.yMin;
    door.baseCeiling = sector.yMax;
    door.lowerLimit = lower;
    door.upperLimit = upper;
    door.centre = {(sector.xMin + sector.xMax) * 0.5f, 0, (sector.zMin + sector.zMax) * 0.5f};
    world::Doors.push_back(door);
    world::DoorCount += 1;
    return world::Doors.back();
  }
};

}  // namespace entitiestest
