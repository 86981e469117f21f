// The generated world through the real loaders: the map and geometry as the world loads them,
// the pictures through the texture loader, the sounds through the sound file reader, and
// scripted walks with the player's own movement: into the house, up the stairs to the
// island, against the slide slope, and off the nearest edge of the world.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "app/player.h"
#include "content_reader.h"
#include "render/device_setup.h"
#include "render/wrappers.h"
#include "sound/sound_file.h"
#include "support/shipped_map.h"
#include "support/trace_graphics.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using namespace contenttest;
using dx9::Vec3;

struct WallButton {
  Vec3 position;
  int link;
};

class LoadedWorld : public testsupport::ShippedMapTest {
 protected:
  void SetUp() override {
    ShippedMapTest::SetUp();
    map.AddWallButton = [this](const std::array<world::MapVertex, 4>& v, std::int32_t link,
                               std::int32_t) {
      Vec3 c{0, 0, 0};
      for (const auto& corner : v) c = {c.x + corner.x / 4, c.y + corner.y / 4, c.z + corner.z / 4};
      buttons.push_back({c, link});
    };
    LoadShippedMap();
  }

  // The player at the start point (or at p), settled on the floor.
  void Stand(const Vec3* p = nullptr) {
    if (p) world::StartPoint = *p;
    app::ResetPlayer();
    for (int i = 0; i < 300; ++i) Step({0, 0, 0});
  }
  // Walks toward each waypoint in turn; false when one is not reached within its step budget.
  bool WalkThrough(const std::vector<std::pair<float, float>>& path) {
    for (auto [x, z] : path) {
      int steps = 0;
      for (;;) {
        float dx = x - app::PlayerPos.x, dz = z - app::PlayerPos.z;
        float d = std::hypot(dx, dz);
        if (d < 0.5f) break;
        if (++steps > 4000) {
          ADD_FAILURE() << "stuck at " << app::PlayerPos.x << ", " << app::PlayerPos.y << ", "
                        << app::PlayerPos.z << " on the way to " << x << ", " << z;
          return false;
        }
        Step({dx / d, 0, dz / d});
      }
    }
    return true;
  }

  std::vector<WallButton> buttons;
};

// How many world units one repeat of a slot's picture spans on the loaded surfaces: the
// distance between two corners of a triangle over the distance of their texture coordinates,
// the same for every such pair; 0 when the slot has no surfaces, -1 when the pairs disagree.
float PictureSpan(const world::clsMap& map, int slot) {
  float span = 0;
  for (int g = 0; g <= world::DoorCount; ++g)
    for (const world::MapBatch& batch : map.Batches(slot, g))
      for (std::size_t t = 0; t + 2 < batch.Indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
          const world::MapVertex& a = batch.Vertices[batch.Indices[t + k]];
          const world::MapVertex& b = batch.Vertices[batch.Indices[t + (k + 1) % 3]];
          const float along = std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
          const float across = std::hypot(a.u - b.u, a.v - b.v);
          if (across < 1e-4f) continue;
          if (span == 0) span = along / across;
          if (std::abs(along / across - span) > 1e-3f * span) return -1;
        }
  return span;
}

TEST_F(LoadedWorld, SectorsLoadAndEveryOutlineTriangulatesFully) {
  auto g = ParseGeometry(ReadBytes(DataPath("Maps/quits.gmap")));
  ASSERT_TRUE(g);
  ASSERT_EQ(world::SectorCount, static_cast<std::int32_t>(g->sectors.size()));
  for (std::int32_t i = 0; i < world::SectorCount; ++i) {
    std::int32_t n = world::Sectors[i].GetVCnt();
    EXPECT_EQ(world::Sectors[i].GetTriIndices().size(), size_t(3 * (n - 2))) << "sector " << i;
  }
  ASSERT_TRUE(world::Landscape);
  EXPECT_EQ(world::TexAnchor[3], 1);  // "100a"
  EXPECT_EQ(world::TexAnchor[1], 0);
  // A slot's picture repeats every 8 units at 100 %: the stone at 100, the cobbles at 75, the
  // marble at 40.
  for (auto [slot, span] : {std::pair{1, 8.0f}, {5, 8 / 0.75f}, {9, 20.0f}})
    EXPECT_NEAR(PictureSpan(map, slot), span, 1e-3f * span) << "slot " << slot;
}

TEST_F(LoadedWorld, StartPointIsOnTheMeadowAndTheViewFacesTheIconWall) {
  Vec3 s = world::StartPoint;
  EXPECT_GE(s.x, 190);
  EXPECT_LE(s.x, 230);
  EXPECT_NEAR(110 - s.z, 30, 5);
  EXPECT_EQ(map.GetFloorHeight({s.x, s.y, s.z}), 0.0f) << "level meadow under the start";
  EXPECT_EQ(s.y, 4.0f);
  Stand();
  // The middle of the icon wall (x 210, rows 4 to 19 above the ground, z 110).
  Vec3 to{210 - app::PlayerPos.x, 11.5f - app::PlayerPos.y, 110 - app::PlayerPos.z}, dir;
  dx9::Vec3Normalize(dir, to);
  EXPECT_GT(dx9::Vec3Dot(dir, core::LookDir), 0.95f);
}

TEST_F(LoadedWorld, ExitButtonIsLinkedToAMovingSectorAndTheOthersToNothing) {
  ASSERT_GE(world::DoorCount, 1);
  std::set<int> links;
  for (int g = 1; g <= world::DoorCount; ++g) links.insert(world::Doors[g].link);
  int linked = 0, unlinked = 0;
  for (const auto& b : buttons) (links.count(b.link) ? linked : unlinked) += 1;
  EXPECT_EQ(linked, 1);
  EXPECT_GE(unlinked, 2);
  EXPECT_LE(unlinked, 3);
}

TEST_F(LoadedWorld, EveryTextureSlotInUseHasPicturesThatLoad) {
  std::map<std::string, std::string> keys;
  for (auto& [k, v] : ReadMapKeys(DataPath("Maps/Quits.map"))) keys[k] = v;
  struct Trace : testsupport::TraceGraphicsTest {
    void TestBody() override {}
    using TraceGraphicsTest::Params;
    using TraceGraphicsTest::SetUp;
    using TraceGraphicsTest::TearDown;
  } graphics;
  graphics.SetUp();
  {
    auto d3d = render::CreateDirect3D();
    dx9::D3DPRESENT_PARAMETERS p = graphics.Params();
    auto device = d3d->CreateDevice(0, 0x42, &p);
    ASSERT_TRUE(device);
    auto load = [&](const std::string& relative) {
      auto t = render::LoadTexture(device, DataPath(relative), 0, 0, 0, 0, dx9::D3DFMT_A8R8G8B8,
                                   dx9::D3DPOOL_MANAGED, 5, 3, 0);
      EXPECT_TRUE(t) << relative;
    };
    int used = 0;
    for (int slot = 1; slot <= 9; ++slot) {
      bool inUse = false;
      for (int g = 0; g <= world::DoorCount; ++g)
        for (const auto& batch : map.Batches(slot, g)) inUse |= batch.VertexCount > 0;
      if (!inUse) continue;
      ++used;
      for (const char* kind : {"texc", "texn"}) {
        std::string key = kind + std::to_string(slot);
        ASSERT_TRUE(keys.count(key)) << key;
        load("Maptex/" + keys[key]);
      }
    }
    EXPECT_EQ(used, 9);
    for (const char* key :
         {"lstex1", "lstex2", "lsmask", "skytexup", "skytexdown", "suntex", "buttex", "butltex"})
      load("Maptex/" + keys[key]);
    for (const char* name : {"blast.png", "Cloud.png", "1.png", "bar.png", "blood.png"})
      load(std::string("tex/") + name);
  }
  graphics.TearDown();
}

TEST_F(LoadedWorld, SoundFilesReadWhole) {
  for (const char* name :
       {"Door.wav", "Bang.wav", "Bomb.wav", "DoorStop.wav", "ButtonOn.wav", "ButtonFail.wav",
        "Step.wav", "w1.wav", "w3.wav", "wR1.wav", "wR2.wav", "Med.wav", "Damage.wav"}) {
    std::string path = DataPath(std::string("Sound/") + name);
    auto data = sound::ReadSoundFile(path);
    ASSERT_TRUE(data) << name;
    auto bytes = ReadBytes(path);
    EXPECT_EQ(*data, std::vector<uint8_t>(bytes.begin() + 44, bytes.end())) << name;
  }
}

TEST_F(LoadedWorld, WalkFromTheStartIntoTheHouseToTheExitButton) {
  Stand();
  ASSERT_TRUE(WalkThrough({{180, 70}, {165, 70}, {153, 78}}));
  EXPECT_NEAR(app::PlayerPos.y, 1 + 3.9f, 0.2f) << "on the house's floor";
  std::set<int> links;
  for (int g = 1; g <= world::DoorCount; ++g) links.insert(world::Doors[g].link);
  bool reach = false;
  for (const auto& b : buttons) {
    float dx = b.position.x - app::PlayerPos.x, dy = b.position.y - app::PlayerPos.y,
          dz = b.position.z - app::PlayerPos.z;
    if (links.count(b.link) && dx * dx + dy * dy + dz * dz < 4.0f) reach = true;
  }
  EXPECT_TRUE(reach) << "the exit button is within a press's reach";
}

TEST_F(LoadedWorld, WalkUpTheStairsOverTheBridgeToTheIsland) {
  Stand();
  ASSERT_TRUE(WalkThrough({{190, 88}, {123, 86}, {123, 121}, {165, 121}}));
  EXPECT_NEAR(app::PlayerPos.y, 9 + 3.9f, 0.2f) << "on the floating island";
}

TEST_F(LoadedWorld, TheSlopeToThePlateauCannotBeClimbed) {
  Vec3 foot{161, 4, 168};
  Stand(&foot);
  float highest = app::PlayerPos.y;
  for (int i = 0; i < 3000; ++i) {
    Step({0, 0, 1});
    highest = std::max(highest, app::PlayerPos.y);
  }
  EXPECT_LT(highest, 16.0f) << "the plateau lies at 26";
  EXPECT_LT(app::PlayerPos.z, 186.0f);
}

TEST_F(LoadedWorld, WalkingToTheNearestEdgeFallsOutOfTheWorld) {
  Stand();
  // The start's nearest edge is x = 256; beyond it there is no ground.
  int steps = 0;
  while (app::PlayerPos.y >= -16.0f && steps < 6000) {
    Step({1, 0, 0});
    ++steps;
  }
  EXPECT_LT(app::PlayerPos.y, -16.0f)
      << "still at " << app::PlayerPos.x << ", " << app::PlayerPos.z;
  EXPECT_GT(app::PlayerPos.x, 256.0f);
  EXPECT_EQ(unloads, 0);
  app::MovePlayer();
  EXPECT_EQ(unloads, 1) << "the application ends";
}

}  // namespace
