// The player on the shipped map through the real loader: standing at the start, held off a
// tall block it walks into, and the application's end once it has fallen out of the world.
#include <gtest/gtest.h>

#include <cmath>

#include "app/player.h"
#include "support/shipped_map.h"
#include "world/modWorld.h"

namespace {

class ShippedMap : public testsupport::ShippedMapTest {
 protected:
  void SetUp() override {
    ShippedMapTest::SetUp();
    LoadShippedMap();
    ASSERT_GT(world::SectorCount, 0) << "the data folder is built beside the tests";
  }
};

TEST_F(ShippedMap, StandsAtTheStartPoint) {
  app::ResetPlayer();
  const dx9::Vec3 start = world::StartPoint;
  for (int i = 0; i < 2000; ++i) Step({0, 0, 0});
  EXPECT_FALSE(app::Airborne);
  EXPECT_EQ(app::PlayerPos.x, start.x);
  EXPECT_EQ(app::PlayerPos.z, start.z);
  EXPECT_NEAR(app::PlayerPos.y, map.GetFloorHeight(start) + 3.9f, 0.05f);
}

TEST_F(ShippedMap, WalkingIntoTheTallestBlockStopsAtItsWall) {
  // The tallest block standing on the ground with room to approach it from the south.
  const world::clsSector* block = nullptr;
  for (const world::clsSector& s : world::Sectors) {
    if (s.yMin == 0 && s.Tag == 0 && s.xMax - s.xMin >= 4 && (!block || s.yMax > block->yMax)) {
      block = &s;
    }
  }
  ASSERT_NE(block, nullptr);
  const float x = (block->xMin + block->xMax) / 2;
  dx9::Vec3 from{x, 0, block->zMin - 6};
  from.y = map.GetFloorHeight({from.x, 100, from.z}) + 4;
  world::StartPoint = from;
  app::ResetPlayer();
  for (int i = 0; i < 3000; ++i) Step({0, 0, 1});
  EXPECT_LT(app::PlayerPos.z, block->zMin - 1.0f) << "held off by the body's radius";
  EXPECT_GT(app::PlayerPos.z, block->zMin - 1.5f) << "walked up to the wall";
  EXPECT_LT(app::PlayerPos.y, block->yMax) << "not on top of it";
  EXPECT_FALSE(app::Airborne);
}

TEST_F(ShippedMap, FallingOutAtTheEdgeEndsTheApplication) {
  app::ResetPlayer();
  int steps = 0;
  while (unloads == 0 && steps < 8000) {
    Step({1, 0, 0});
    ++steps;
  }
  EXPECT_EQ(unloads, 1);
  EXPECT_LT(app::PlayerPos.y, -16.0f);
  EXPECT_EQ(started, std::vector<std::string>{std::string(TARVEL_BIN_DIR) + "/TarvelWallpaper"});
}

}  // namespace
