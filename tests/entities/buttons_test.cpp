// The buttons' placement, glow and blink, height following, struck reports, the press rules
// and the moving sectors' motion and records.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "entities/clsButton.h"
#include "entities/clsProjectile.h"
#include "entities_fixture.h"

namespace {

using entities::clsButton;

// The four corners of a wall facing -z at z = 0, from x0 to x1 and y0 to y1.
std::array<world::MapVertex, 4> Wall(float x0, float x1, float y0, float y1) {
  std::array<world::MapVertex, 4> v{};
  const float corners[4][2] = {{x0, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
  for (int k = 0; k < 4; ++k) {
    v[k].x = corners[k][0];
    v[k].y = corners[k][1];
  }
  v[0].nz = -1;  // the wall's normal is read from the first vertex only
  return v;
}

class Buttons : public entitiestest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    buttons.Projectile = &shot;
    shot.LastPos = {1000, 1000, 1000};
    buttons.OnPush = [this](std::int32_t i) { log.push_back("push " + std::to_string(i)); };
    buttons.OnStruck = [this](std::int32_t i, std::int32_t j) {
      log.push_back("struck " + std::to_string(i) + " " + std::to_string(j));
    };
    buttons.Links.PlayButtonFail = [this] { log.push_back("fail"); };
    buttons.Links.KillProcessByName = [this](const std::string& n) { log.push_back("kill " + n); };
    buttons.Links.UnloadMain = [this] { log.push_back("unload"); };
  }
  clsButton buttons;
  entities::clsProjectile shot;
  std::vector<std::string> log;
};

TEST_F(Buttons, AddPlacesTheModelOnTheWallFacingOut) {
  const std::int32_t s = AddBlock(-2, 0, 2, 4, 0, 4);
  buttons.Add(Wall(-2, 2, 0, 4), 3, s);
  ASSERT_EQ(buttons.Count, 1);
  const entities::ButtonRecord& b = buttons.Buttons[0];
  EXPECT_EQ(b.position.x, 0);
  EXPECT_EQ(b.position.y, 2);
  EXPECT_EQ(b.facing.z, -1);
  EXPECT_EQ(b.link, 3);
  EXPECT_EQ(b.sector, s);
  EXPECT_EQ(b.glow.x + b.glow.y + b.glow.z + b.glow.w, 0);
  // The model's origin lands on the wall centre and its +z axis points along the facing.
  EXPECT_NEAR(b.world.m[3][0], 0, 1e-6);
  EXPECT_NEAR(b.world.m[3][1], 2, 1e-6);
  EXPECT_NEAR(b.world.m[3][2], 0, 1e-6);
  EXPECT_NEAR(b.world.m[2][2], -1, 1e-6);
  EXPECT_NEAR(b.world.m[1][1], 1, 1e-6);
}

TEST_F(Buttons, IdleButtonsBlinkEvery128StepsAndFlashesFade) {
  const std::int32_t s = AddBlock(-2, 0, 2, 4, 0, 4);
  buttons.Add(Wall(-2, 2, 0, 4), 1, s);
  buttons.Add(Wall(-2, 2, 0, 4), 1, s);
  buttons.Buttons[1].glow = {0.6f, 0, 0, 0};  // flashing: not idle at the first blink
  buttons.Update();
  EXPECT_EQ(buttons.Buttons[0].glow.z, 1.0f);
  EXPECT_EQ(buttons.Buttons[1].glow.z, 0.0f);
  EXPECT_FLOAT_EQ(buttons.Buttons[1].glow.x, 0.58f);
  buttons.Update();
  EXPECT_FLOAT_EQ(buttons.Buttons[0].glow.z, 0.95f);
  for (int step = 3; step <= 128; ++step) buttons.Update();
  EXPECT_LE(buttons.Buttons[0].glow.z, 0.0f);  // faded over 20 steps, not clamped
  EXPECT_GT(buttons.Buttons[0].glow.z, -0.06f);
  EXPECT_LE(buttons.Buttons[1].glow.x, 0.0f);
  EXPECT_EQ(buttons.BlinkCounter, 0);
  buttons.Update();
  EXPECT_EQ(buttons.Buttons[0].glow.z, 1.0f);
  EXPECT_EQ(buttons.Buttons[1].glow.z, 1.0f);
}

TEST_F(Buttons, FollowsTheSectorHeightAndReportsTheShotEveryStep) {
  const std::int32_t s = AddBlock(-2, 0, 2, 4, 0, 4);
  buttons.Add(Wall(-2, 2, 0, 4), 1, s);
  world::Sectors[s].yMid = 3;
  shot.LastPos = {0, 3, -1.7f};  // 1.7 from the raised button: inside the reach of 3
  for (int step = 0; step < 3; ++step) buttons.Update();
  EXPECT_EQ(buttons.Buttons[0].position.y, 3);
  EXPECT_NEAR(buttons.Buttons[0].world.m[3][1], 3, 1e-6);
  EXPECT_EQ(log, (std::vector<std::string>{"struck 0 0", "struck 0 0", "struck 0 0"}));
  log.clear();
  shot.LastPos = {0, 3, -1.75f};  // 3.06: outside
  buttons.Update();
  EXPECT_TRUE(log.empty());
}

TEST_F(Buttons, MovingSectorsMoveWithinTheirLimitsAndStop) {
  struct Case {
    float lower, upper, speed;
    std::vector<float> offsets;  // after each step
  } cases[] = {
      {0, 0, 0.5f, {0, 0}},              // stops at once
      {0, 1, 0.4f, {0.4f, 0.8f, 1, 1}},  // reaches the upper limit and stops there
      {-1, 0, -0.75f, {-0.75f, -1, -1}},
      {-1, 1, 0, {0, 0}},  // no speed: nothing moves
  };
  for (const Case& c : cases) {
    SetUp();
    const std::int32_t s = AddBlock(0, 0, 4, 4, 2, 6);
    world::DoorRecord& door = AddDoor(s, 1, c.lower, c.upper);
    door.speed = c.speed;
    std::vector<dx9::Vec3> dust;
    buttons.Links.RaiseDust = [&](const dx9::Vec3& at) { dust.push_back(at); };
    for (float expected : c.offsets) {
      buttons.Update();
      EXPECT_FLOAT_EQ(door.offset, expected) << c.speed;
    }
    EXPECT_EQ(door.speed, 0) << c.speed;
    const float last = c.offsets.back();
    // Where it stopped, once: dust at its foot (the block stands on 2 .. 6 at rest).
    ASSERT_EQ(dust.size(), c.speed != 0 ? 1u : 0u) << c.speed;
    if (!dust.empty()) {
      EXPECT_FLOAT_EQ(dust[0].y, 2 + last) << c.speed;
      EXPECT_FLOAT_EQ(dust[0].x, door.centre.x) << c.speed;
      EXPECT_FLOAT_EQ(dust[0].z, door.centre.z) << c.speed;
    }
    if (c.speed != 0) {
      EXPECT_FLOAT_EQ(world::Sectors[s].yMin, 2 + last);
      EXPECT_FLOAT_EQ(world::Sectors[s].yMax, 6 + last);
      EXPECT_FLOAT_EQ(world::Sectors[s].yMid, 4 + last);
      EXPECT_FLOAT_EQ(door.centre.y, 4 + last);
      EXPECT_FLOAT_EQ(door.world.m[3][1], last);
    } else {
      EXPECT_EQ(door.centre.y, 0);  // untouched until it moves
    }
  }
}

TEST_F(Buttons, PressHandlesEveryButtonInReachInIndexOrder) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> links;  // one button per entry, all on the same wall
    dx9::Vec3 player;
    dx9::Vec3 look;
    std::vector<std::string> expected;
  } cases[] = {
      {"out of reach", {5}, {0, 2, -2}, {0, 0, 1}, {}},
      {"from behind", {5}, {0, 2, -1}, {0, 0, -1}, {"push 0"}},
      {"beside", {5}, {0, 2, -1}, {1, 0, 0}, {"push 0"}},
      {"at the facing limit", {5}, {0, 2, -1}, {0.979796f, 0, 0.2f}, {"push 0"}},
      {"unlinked front", {5}, {0, 2, -1}, {0, 0, 1}, {"push 0", "fail"}},
      {"several unlinked", {5, 6}, {0, 2, -1}, {0, 0, 1}, {"push 0", "fail", "push 1", "fail"}},
      {"linked ends the application",
       {5, 1, 6},
       {0, 2, -1},
       {0, 0, 1},
       {"push 0", "fail", "push 1", "kill TarvelContextMenu.exe", "unload"}},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::int32_t s = AddBlock(-2, 0, 2, 4, 0, 4);
    AddDoor(AddBlock(10, 10, 12, 12, 0, 1), 1, 0, 1);
    for (std::int32_t link : c.links) buttons.Add(Wall(-2, 2, 0, 4), link, s);
    app::PlayerPos = c.player;
    core::LookDir = c.look;
    buttons.Press();
    EXPECT_EQ(log, c.expected) << c.name;
    log.clear();
    buttons = clsButton{};
  }
}

TEST_F(Buttons, ASecondPressRestartsTheFlash) {
  const std::int32_t s = AddBlock(-2, 0, 2, 4, 0, 4);
  buttons.Add(Wall(-2, 2, 0, 4), 2, s);
  app::PlayerPos = {0, 2, -1};
  core::LookDir = {0, 0, 1};
  buttons.Press();
  EXPECT_EQ(buttons.Buttons[0].glow.x, 0.6f);
  for (int i = 0; i < 5; ++i) buttons.Update();
  EXPECT_FLOAT_EQ(buttons.Buttons[0].glow.x, 0.5f);
  buttons.Press();
  EXPECT_EQ(buttons.Buttons[0].glow.x, 0.6f);
  EXPECT_EQ(buttons.Buttons[0].glow.y, 0.0f);
}

TEST_F(Buttons, SaveWritesTheMovingSectorsAndLoadRestoresTheirHeights) {
  std::ostringstream none;
  buttons.Save(none);
  EXPECT_EQ(none.str(), std::string(4, '\0'));

  const std::int32_t s = AddBlock(0, 0, 4, 4, 2, 6);
  AddDoor(s, 7, -3, 3).speed = 0.5f;
  AddDoor(AddBlock(8, 8, 9, 9, 0, 1), 8, 0, 2);
  buttons.Update();
  std::ostringstream out;
  buttons.Save(out);
  ASSERT_EQ(out.str().size(), 4 + 2 * 108u);
  EXPECT_EQ(0, std::memcmp(out.str().data() + 4, &world::Doors[1], 108));
  EXPECT_EQ(0, std::memcmp(out.str().data() + 4 + 108, &world::Doors[2], 108));

  // Back to the loaded state, then the saved one returns offset and heights.
  world::Doors[1].offset = 0;
  world::Sectors[s].yMin = 2;
  world::Sectors[s].yMax = 6;
  std::istringstream in(out.str());
  buttons.Load(in);
  EXPECT_FLOAT_EQ(world::Doors[1].offset, 0.5f);
  EXPECT_FLOAT_EQ(world::Sectors[s].yMin, 2.5f);
  EXPECT_FLOAT_EQ(world::Sectors[s].yMax, 6.5f);
  EXPECT_FLOAT_EQ(world::Sectors[s].yMid, 4.5f);
  EXPECT_FLOAT_EQ(world::Doors[1].centre.y, 4.5f);
}

}  // namespace
