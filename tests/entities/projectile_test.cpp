// The shot's march against the items: misses, first-step hits, stepping over, index order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/clsItems.h"
#include "entities/clsProjectile.h"
#include "entities_fixture.h"

namespace {

using entities::clsItems;
using entities::clsProjectile;

struct Shot {
  std::string kind;
  std::int32_t iProjectile, jButton;
  float x, y, z, r;
};

class Projectile : public entitiestest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    shot.Items = &items;
    shot.OnStrike = [this](std::int32_t i, std::int32_t j, float x, float y, float z, float r) {
      shots.push_back({"strike", i, j, x, y, z, r});
    };
    shot.OnMiss = [this](std::int32_t i, std::int32_t j, float x, float y, float z, float r) {
      shots.push_back({"miss", i, j, x, y, z, r});
    };
  }
  // An item whose position is exactly p (no map, so Add's floor is then replaced).
  void PlaceItem(dx9::Vec3 p) {
    items.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "none.jpg", "target");
    items.Items.back().pos = p;
  }
  clsItems items;
  clsProjectile shot;
  std::vector<Shot> shots;
};

TEST_F(Projectile, EmptyCollectionMissesAfterAllStepsWithCountZero) {
  dx9::Vec3 end = shot.Fire({1, 2, 3}, {0.5f, 0, -0.25f});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].kind, "miss");
  EXPECT_EQ(shots[0].iProjectile, 0);
  EXPECT_EQ(shots[0].jButton, 0);
  EXPECT_FLOAT_EQ(shots[0].x, 501);
  EXPECT_FLOAT_EQ(shots[0].z, -247);
  EXPECT_NEAR(shots[0].r, 0.737, 1e-6);  // the sequence's first value: one draw per shot
  EXPECT_EQ(end.x, 0);
  EXPECT_EQ(end.y, 0);
  EXPECT_EQ(end.z, 0);
  EXPECT_FLOAT_EQ(shot.LastPos.x, 501);  // the end of the march is kept
  EXPECT_FLOAT_EQ(shot.StepVec.x, 0.5f);
}

TEST_F(Projectile, StrikesAtTheFirstStepInsideReach) {
  PlaceItem({10, 0, 0});
  dx9::Vec3 end = shot.Fire({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].kind, "strike");
  EXPECT_EQ(shots[0].jButton, 0);
  EXPECT_FLOAT_EQ(shots[0].x, 9);  // 1 unit short is inside, not the closest approach
  EXPECT_FLOAT_EQ(end.x, 9);
  EXPECT_FLOAT_EQ(shot.LastPos.x, 9);
  shot.Fire({0, 0, 0}, {1, 0, 0});
  EXPECT_NEAR(shots[1].r, 0.019418, 1e-6);  // the next shot draws the next value
}

TEST_F(Projectile, LongStepsCanStepOverAnItem) {
  struct Case {
    float step;
    float itemX;
    const char* expected;
  } cases[] = {
      {3.4f, 5.1f, "strike"},    // lands 1.7 from the item: 2.89 < 3
      {3.5f, 5.25f, "miss"},     // lands 1.75 either side: 3.06, never inside
      {3.46f, 5.19f, "strike"},  // just under twice the reach
  };
  for (const Case& c : cases) {
    items.Clear();
    shots.clear();
    PlaceItem({c.itemX, 0, 0});
    shot.Fire({0, 0, 0}, {c.step, 0, 0});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].kind, c.expected) << c.step;
  }
}

TEST_F(Projectile, ABoxWithinReachOfTheMuzzleIsMissedByAShotFiredAwayFromIt) {
  PlaceItem({1.5f, 0, 0});  // 2.25 from the muzzle: inside the reach
  shot.Fire({0, 0, 0}, {-1, 0, 0});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].kind, "miss");
  EXPECT_FLOAT_EQ(shots[0].x, -1000);
}

TEST_F(Projectile, LowerIndexWinsAndMissReportsTheCount) {
  PlaceItem({10, 0, 1.2f});  // in reach at x = 9 (1 + 1.44) but farther than item 1
  PlaceItem({10, 0, 0});
  shot.Fire({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].jButton, 0);
  EXPECT_FLOAT_EQ(shots[0].x, 9);

  PlaceItem({-50, 0, 0});
  shots.clear();
  shot.Fire({0, 0, 0}, {0, 1, 0});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].kind, "miss");
  EXPECT_EQ(shots[0].jButton, 3);  // one past the last index
  EXPECT_FLOAT_EQ(shots[0].y, 1000);
}

}  // namespace
