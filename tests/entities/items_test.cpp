// The items' placement on the floor, the start point, the per-step update, the muzzle and
// the shot it fires, and the items' records in the state file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "entities/clsItems.h"
#include "entities/clsProjectile.h"
#include "entities_fixture.h"
#include "world/clsMap.h"

namespace {

using entities::clsItems;
using world::MapPoint;

class Items : public entitiestest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    items.Map = &map;
  }
  world::clsMap map;  // no terrain: the ground at 0 and the blocks a test adds
  clsItems items;
};

TEST_F(Items, AddStandsOnTheFloorBelowOrOnNothing) {
  AddBlock(0, 0, 10, 10, 0, 6);  // top at 6
  items.Add(MapPoint{5, 5, 8, 1, 0}, "medkit.mesh", "icon0.jpg", "/home/u/Desktop/a.txt");
  items.Add(MapPoint{50, 50, 3, 1, 0}, "medkit.mesh", "icon1.jpg", "b");
  items.Add(MapPoint{5, 5, -5, 1, 0}, "medkit.mesh", "icon2.jpg", "c");  // below the top
  ASSERT_EQ(items.Count, 3);
  const entities::ItemRecord& onBlock = items.Items[0];
  EXPECT_EQ(onBlock.basePos.x, 5);
  EXPECT_EQ(onBlock.basePos.y, 8 + 4 + 6);
  EXPECT_EQ(onBlock.basePos.z, 5);
  EXPECT_EQ(onBlock.pos.y, onBlock.basePos.y);
  EXPECT_EQ(onBlock.meshIndex, 0);
  // Without terrain the ground lies at 0; below it there is nothing.
  EXPECT_EQ(items.Items[1].basePos.y, 3 + 4);
  EXPECT_EQ(items.Items[2].basePos.y, -5 + 4 - 999999.0f);
  EXPECT_EQ(items.Targets[0], "/home/u/Desktop/a.txt");
  EXPECT_EQ(items.Targets[2], "c");
  items.Clear();
  EXPECT_EQ(items.Count, 0);
  EXPECT_TRUE(items.Items.empty());
  EXPECT_TRUE(items.Targets.empty());
}

TEST_F(Items, StartPointTakesTheLastKindZeroRecord) {
  AddBlock(0, 0, 10, 10, 0, 6);
  struct Case {
    std::vector<MapPoint> records;
    dx9::Vec3 expected;
  } cases[] = {
      {{}, {0, 0, 0}},
      {{{5, 5, 8, 1, 0}, {5, 5, 8, 255, 0}}, {0, 0, 0}},  // other kinds are no start point
      {{{5, 5, 8, 0, 0}}, {5, 6 + 4, 5}},
      {{{5, 5, 8, 0, 0}, {70, -3, 2, 0, 7}}, {70, 0 + 4.0f, -3}},  // last wins, on the ground
      {{{70, -3, -2, 0, 0}}, {70, -999999 + 4.0f, -3}},            // below the ground: nothing
      {{{70, -3, 2, 0, 0}, {2, 3, 9, 0, 1}, {9, 9, 9, 2, 0}}, {2, 6 + 4, 3}},
  };
  for (const Case& c : cases) {
    world::StartPoint = {};
    for (const MapPoint& p : c.records) items.SetStartPoint(p);
    EXPECT_EQ(world::StartPoint.x, c.expected.x);
    EXPECT_EQ(world::StartPoint.y, c.expected.y);
    EXPECT_EQ(world::StartPoint.z, c.expected.z);
  }
}

TEST_F(Items, UpdateTurnsAndPlacesEveryItem) {
  items.Add(MapPoint{5, 7, 0, 1, 0}, "medkit.mesh", "i.jpg", "t");
  items.Items[0].pos = {5, 4, 7};
  items.Update();
  const dx9::Matrix& w = items.Items[0].world;
  // A point on the model's +x axis turns by 1 radian about y, then moves to pos.
  const float c = std::cos(1.0f), s = std::sin(1.0f);
  EXPECT_NEAR(w.m[0][0], c, 1e-6);
  EXPECT_NEAR(w.m[0][2], -s, 1e-6);
  EXPECT_NEAR(w.m[2][0], s, 1e-6);
  EXPECT_EQ(w.m[3][0], 5);
  EXPECT_EQ(w.m[3][1], 4);
  EXPECT_EQ(w.m[3][2], 7);
  EXPECT_EQ(w.m[3][3], 1);
}

TEST_F(Items, FireStartsAtTheMuzzleAlongLookPlusVelocity) {
  entities::clsProjectile shot;
  items.Projectile = &shot;
  shot.Items = &items;
  std::vector<float> hits;
  shot.OnStrike = [&](std::int32_t, std::int32_t j, float x, float y, float, float) {
    hits.push_back(static_cast<float>(j));
    hits.push_back(x);
    hits.push_back(y);
  };
  app::PlayerPos = {0, 10, 0};
  core::UpDir = {0, 1, 0};
  core::LookDir = {1, 0, 0};
  core::PlayerVel = {0.5f, 0, 0};
  items.UpdateMuzzle();
  EXPECT_FLOAT_EQ(items.Muzzle.y, 10 - 0.55f);
  items.Add(MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "i.jpg", "t");
  items.Items[0].pos = {12, 9.45f, 0};
  items.Fire();
  EXPECT_FLOAT_EQ(shot.StepVec.x, 1.5f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_FLOAT_EQ(hits[1], 10.5f);  // seventh step: 1.5 short of the item
  EXPECT_FLOAT_EQ(hits[2], 9.45f);
}

TEST_F(Items, SaveWritesCountAndRecordsAndLoadMirrorsIt) {
  std::ostringstream empty;
  items.Save(empty);
  EXPECT_EQ(empty.str(), std::string(4, '\0'));

  items.Add(MapPoint{1, 2, 3, 1, 0}, "medkit.mesh", "a.jpg", "a");
  items.Add(MapPoint{4, 5, 6, 1, 0}, "medkit.mesh", "b.jpg", "b");
  items.Update();
  std::ostringstream out;
  items.Save(out);
  out.write("tail", 4);
  ASSERT_EQ(out.str().size(), 4 + 2 * 92 + 4u);

  clsItems copy;
  copy.Add(MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "x.jpg", "x");
  copy.Add(MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "y.jpg", "y");
  std::istringstream in(out.str());
  copy.Load(in);
  ASSERT_EQ(copy.Count, 2);
  EXPECT_EQ(0,
            std::memcmp(copy.Items.data(), items.Items.data(), 2 * sizeof(entities::ItemRecord)));
  EXPECT_EQ(copy.Targets[1], "y");  // targets are not saved

  // A table with room for one keeps one record and skips the other; the next bytes follow.
  clsItems small;
  small.Add(MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "x.jpg", "x");
  std::istringstream in2(out.str());
  small.Load(in2);
  EXPECT_EQ(small.Count, 1);
  EXPECT_EQ(small.Items[0].basePos.z, 2);
  char tail[5] = {};
  in2.read(tail, 4);
  EXPECT_STREQ(tail, "tail");

  // A negative or cut-off count changes nothing it cannot read.
  for (std::string bad : {std::string("\xff\xff\xff\xff", 4), std::string("\x02\0", 2)}) {
    std::istringstream badIn(bad);
    small.Load(badIn);
    EXPECT_EQ(small.Count, 1);
  }
}

}  // namespace
