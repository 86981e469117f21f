// The state snapshot's bytes: the empty world, items with moving sectors field by field, an
// older longer file or a planted link replaced whole, and deleting only what this world wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/snapshot.h"
#include "entities/clsButton.h"
#include "entities/clsItems.h"
#include "entities_fixture.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// The expected file, built field by field in little-endian order.
struct Bytes {
  std::string s;
  void I32(std::int32_t v) {
    for (int k = 0; k < 4; ++k)
      s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF));
  }
  void F(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    I32(static_cast<std::int32_t>(u));
  }
  void V(const dx9::Vec3& v) { F(v.x), F(v.y), F(v.z); }
  void M(const dx9::Matrix& m) {
    for (const auto& row : m.m)
      for (float f : row) F(f);
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Snapshot : public entitiestest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    char tmpl[] = "/tmp/tarvel-snapshot-XXXXXX";
    root = mkdtemp(tmpl);
    platform::SetAppPathForTests(root);
  }
  void TearDown() override {
    platform::SetAppPathForTests("");
    fs::remove_all(root);
    EntitiesTest::TearDown();
  }
  std::string root;
  entities::clsItems items;
  entities::clsButton buttons;
};

TEST_F(Snapshot, EmptyWorldIs76Bytes) {
  app::PlayerPos = {1, 2, 3};
  const std::string path = app::StatePath("Game0.sav");
  EXPECT_EQ(path, root + "/Game0.sav");
  app::SaveState(path, items, buttons);
  Bytes expected;
  expected.I32(0);
  expected.V({1, 2, 3});
  for (int k = 0; k < 4; ++k) expected.V({0, 0, 0});
  expected.F(0), expected.F(0);
  expected.I32(0);
  EXPECT_EQ(ReadAll(path), expected.s);
  EXPECT_EQ(expected.s.size(), 76u);
}

TEST_F(Snapshot, ItemsPlayerAndMovingSectorsFieldByField) {
  items.Add(world::MapPoint{3, 4, 5, 1, 0}, "medkit.mesh", "a.jpg", "a");
  items.Add(world::MapPoint{-6, 7, 1, 1, 0}, "medkit.mesh", "b.jpg", "b");
  items.Update();
  world::DoorRecord& door = AddDoor(AddBlock(0, 0, 4, 4, 2, 6), 9, -2, 0);
  door.speed = -0.25f;
  buttons.Update();
  app::PlayerPos = {1.5f, 2.5f, 3.5f};
  core::PlayerVel = {0.1f, -0.2f, 0.3f};
  core::LookDir = {0, 0, 1};
  core::UpDir = {0, 1, 0};
  core::RightDir = {1, 0, 0};
  app::Yaw = 0.75f;
  app::Pitch = -0.125f;

  Bytes expected;
  expected.I32(2);
  for (const entities::ItemRecord& item : items.Items) {
    expected.V(item.basePos);
    expected.V(item.pos);
    expected.M(item.world);
    expected.I32(item.meshIndex);
  }
  for (const dx9::Vec3& v :
       {app::PlayerPos, core::PlayerVel, core::LookDir, core::UpDir, core::RightDir})
    expected.V(v);
  expected.F(0.75f), expected.F(-0.125f);
  expected.I32(1);
  expected.M(door.world);
  expected.I32(0), expected.I32(9);
  for (float f : {2.0f, 6.0f, -2.0f, 0.0f, -0.25f, -0.25f}) expected.F(f);
  expected.V({2, 3.75f, 2});
  ASSERT_EQ(expected.s.size(), 76 + 92 * 2 + 108u);

  for (const char* name : app::SnapshotNames) app::SaveState(app::StatePath(name), items, buttons);
  EXPECT_EQ(ReadAll(root + "/Game0.sav"), expected.s);
  EXPECT_EQ(ReadAll(root + "/Game1.sav"), expected.s);
}

// A longer file from an earlier run is replaced whole; a link planted at the name is replaced,
// and the file it names is left alone.
TEST_F(Snapshot, ReplacesAnOlderFileOrAPlantedLinkWholeAndDeleteRemovesIt) {
  const std::string path = root + "/Game0.sav";
  const std::string victim = root + "/victim";
  std::ofstream(victim) << "someone else's file";
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "link" : "older file");
    if (link)
      fs::create_symlink(victim, path);
    else
      std::ofstream(path, std::ios::binary) << std::string(200, '\xAB');
    app::SaveState(path, items, buttons);
    EXPECT_FALSE(fs::is_symlink(path));
    const std::string after = ReadAll(path);
    ASSERT_EQ(after.size(), 76u);
    EXPECT_EQ(after.substr(0, 4), std::string(4, '\0'));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the user's alone
    EXPECT_EQ(ReadAll(victim), "someone else's file");
    fs::remove(path);
  }

  app::SaveState(path, items, buttons);
  app::DeleteState(path);
  EXPECT_FALSE(fs::exists(path));
  app::DeleteState(path);                                              // a missing file is no error
  app::SaveState(root + "/no/such/folder/Game0.sav", items, buttons);  // skipped
  EXPECT_FALSE(fs::exists(root + "/no"));
}

// A world deletes only the snapshots it wrote: not one another world wrote over its own since
// (a world on another display shares the folder), not a link put in its place, not one it never
// wrote.
TEST_F(Snapshot, DeleteRemovesOnlyTheFileThisWorldWrote) {
  const std::string path = root + "/Game0.sav", other = root + "/other.sav";
  struct Case {
    const char* name;
    std::function<void()> after;  // what happens to the name once this world wrote it
  } cases[] = {
      {"another world's snapshot written over it",
       [&] {
         std::ofstream(other, std::ios::binary) << std::string(76, '\0');
         fs::rename(other, path);
       }},
      {"a link to another file in its place",
       [&] {
         std::ofstream(other) << "kept";
         fs::remove(path);
         fs::create_symlink(other, path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::SaveState(path, items, buttons);
    c.after();
    app::DeleteState(path);
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
    fs::remove(path);
    fs::remove(other);
  }
  std::ofstream(root + "/Game1.sav") << "never written by this world";
  app::DeleteState(root + "/Game1.sav");
  EXPECT_TRUE(fs::exists(root + "/Game1.sav"));
}

}  // namespace
