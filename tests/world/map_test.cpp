// The map loader: the map file's keys and line rules, the geometry file, moving sectors, start
// points, batches and the floor height query, with small fixtures and hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/world_files.h"
#include "world/MapText.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using testsupport::AppDir;
using testsupport::GeometryFile;
using testsupport::PointRecord;
using testsupport::Rectangle;
using testsupport::SectorRecord;

class Map : public ::testing::Test {
 protected:
  void SetUp() override { world::ResetWorldState(); }
  void TearDown() override {
    map.Free();
    world::ResetWorldState();
  }
  // Writes the map file (and the geometry file when given) and loads it.
  void Load(const std::string& text, const std::vector<std::uint8_t>& geometry = {}) {
    dir.Write("3DEngine/Maps/test.map", text);
    if (!geometry.empty()) dir.Write("3DEngine/Maps/geo.bin", geometry);
    map.OnLoadComplete = [this] { ++loadComplete; };
    map.LoadMap(dir.Path("3DEngine/Maps/test.map"));
  }
  std::size_t BatchVertices(int slot, int group) const {
    std::size_t n = 0;
    for (const world::MapBatch& b : map.Batches(slot, group)) n += b.VertexCount;
    return n;
  }
  AppDir dir;
  world::clsMap map;
  int loadComplete = 0;
};

TEST(MapText, TokensNumbersAndThreeNumberValues) {
  std::string s = "  key   some value ";
  EXPECT_EQ(world::NextToken(s), "");  // leading space: the token before it is empty
  s = world::TrimSpaces(s);
  EXPECT_EQ(world::NextToken(s), "key");
  EXPECT_EQ(s, "some value");
  std::string single = "alone";
  EXPECT_EQ(world::NextToken(single), "");
  EXPECT_EQ(single, "alone");

  struct Case {
    const char* text;
    double value;
  } numbers[] = {{"100", 100},    {"50a", 50}, {"-1.5e2x", -150}, {"1 2 3", 123},
                 {"\t.25", 0.25}, {"abc", 0},  {"", 0},           {"+7", 7},
                 {"1e", 1},       {"-", 0},    {"3.", 3}};
  for (const Case& c : numbers) EXPECT_EQ(world::ReadNumber(c.text), c.value) << c.text;

  struct Triple {
    const char* text;
    dx9::Vec3 v;
  } triples[] = {{"1 2 3", {1, 2, 3}}, {"5", {0, 0, 5}}, {"1 2", {1, 0, 2}}, {"", {0, 0, 0}}};
  for (const Triple& t : triples) {
    dx9::Vec3 v = world::ReadThreeNumbers(t.text);
    EXPECT_EQ(v.x, t.v.x) << t.text;
    EXPECT_EQ(v.y, t.v.y) << t.text;
    EXPECT_EQ(v.z, t.v.z) << t.text;
  }
}

TEST_F(Map, ValueKeysAndTextureScales) {
  Load(
      "tex1 100\r\n"
      "TEX2 50a\r"
      "tex3 50a\n"
      "tex3 50\n"
      "tex0 200\n"
      "tex10 400\n"  // no such slot: ignored
      "texc12 x.jpg\n"
      "texn-1 x.jpg\n"
      "sunpos 5\n"
      "AMBIENT 0.1 0.2 0.3\n"
      "fogval 0.004\n"
      "fogcolor 1 2 3\n"
      "diffuse 4 5 6\n"
      "specular 7 8 9\n"
      "unknown 1 2 3\n"
      "nospace\n"
      "\n");
  EXPECT_EQ(loadComplete, 1);
  EXPECT_FLOAT_EQ(world::TexScale[1], 0.125f);
  EXPECT_EQ(world::TexAnchor[1], 0);
  EXPECT_FLOAT_EQ(world::TexScale[2], 0.0625f);
  EXPECT_EQ(world::TexAnchor[2], 1);
  EXPECT_FLOAT_EQ(world::TexScale[3], 0.0625f);
  EXPECT_EQ(world::TexAnchor[3], 0);
  EXPECT_FLOAT_EQ(world::TexScale[0], 0.25f);
  EXPECT_FLOAT_EQ(world::TexScale[9], 0.125f);
  EXPECT_EQ(world::SunPosition.x, 0);
  EXPECT_EQ(world::SunPosition.z, 5);
  EXPECT_FLOAT_EQ(world::AmbientColor.y, 0.2f);
  EXPECT_EQ(world::AmbientColor.w, 0);
  EXPECT_FLOAT_EQ(world::FogParams.x, 255);
  EXPECT_FLOAT_EQ(world::FogParams.y, 1);
  EXPECT_FLOAT_EQ(world::FogParams.w, 0.004f);
  EXPECT_EQ(world::FogColor.z, 3);
  EXPECT_EQ(world::DiffuseColor.x, 4);
  EXPECT_EQ(world::DiffuseColor.w, 0.25f);
  EXPECT_EQ(world::SpecularColor.z, 9);
  EXPECT_EQ(world::SpecularColor.w, 0.5f);
}

TEST_F(Map, MissingMapFileGivesAnEmptyWorldAndStillCompletes) {
  map.OnLoadComplete = [this] { ++loadComplete; };
  map.LoadMap(dir.Path("3DEngine/Maps/none.map"));
  EXPECT_EQ(loadComplete, 1);
  EXPECT_EQ(world::SectorCount, 0);
  EXPECT_EQ(world::DoorCount, 0);
  EXPECT_FALSE(world::Landscape);
  EXPECT_FLOAT_EQ(world::TexScale[5], 0.125f);
  // Without terrain the ground lies at 0.
  EXPECT_EQ(map.GetFloorHeight({1, 1, 1}), 0);
  EXPECT_EQ(map.GetFloorHeight({1, -1, 1}), -999999);
}

TEST_F(Map, GmapWithoutValueIsIgnoredAndFileNamesMatchAnyCase) {
  auto geo = GeometryFile({SectorRecord{0, 0, 4, 0, 1, 1, Rectangle(0, 0, 10, 10)}}, {});
  dir.Write("3DEngine/Maps/Geo.BIN", geo);
  Load("GMAP   geo.bin\ngmap\n");
  EXPECT_EQ(world::SectorCount, 1);
}

TEST_F(Map, SecondHmapReplacesTheFirstTerrain) {
  dir.Write("3DEngine/Maps/low.raw", testsupport::HeightFile(0));
  dir.Write("3DEngine/Maps/high.raw", testsupport::HeightFile(255));
  Load("hmap low.raw\nhmap high.raw\n");
  ASSERT_TRUE(world::Landscape);
  EXPECT_FLOAT_EQ(world::Landscape->HeightAt(10, 10), 35);
}

TEST_F(Map, MovingSectorsOnePerTaggedSector) {
  SectorRecord still{0, 0, 4, 0, 1, 2, Rectangle(0, 0, 10, 10)};
  SectorRecord down{3, -4, 8, 2, 1, 1, Rectangle(20, 0, 30, 6)};
  SectorRecord level{3, 0, 8, 2, 1, 1, Rectangle(40, 0, 50, 10)};
  SectorRecord up{7, 5, 8, 2, 1, 1, Rectangle(60, 0, 70, 10)};
  Load("gmap geo.bin\n", GeometryFile({still, down, level, up}, {}));
  ASSERT_EQ(world::SectorCount, 4);
  ASSERT_EQ(world::DoorCount, 3);
  ASSERT_EQ(world::Doors.size(), 4u);
  struct Case {
    int sector, link;
    float lower, upper, cx, cz;
  } cases[] = {{1, 3, -4, 0, 25, 3}, {2, 3, 0, 0, 45, 5}, {3, 7, 0, 5, 65, 5}};
  for (int g = 1; g <= 3; ++g) {
    const world::DoorRecord& d = world::Doors[g];
    const Case& c = cases[g - 1];
    EXPECT_EQ(d.sector, c.sector);
    EXPECT_EQ(d.link, c.link);
    EXPECT_EQ(d.baseFloor, 2);
    EXPECT_EQ(d.baseCeiling, 8);
    EXPECT_EQ(d.lowerLimit, c.lower);
    EXPECT_EQ(d.upperLimit, c.upper);
    EXPECT_EQ(d.centre.x, c.cx);
    EXPECT_EQ(d.centre.y, 0);
    EXPECT_EQ(d.centre.z, c.cz);
    EXPECT_EQ(d.world.m[0][0], 1);
    EXPECT_EQ(d.world.m[3][1], 0);
    // Group g holds the moving sector's top, bottom and four walls.
    EXPECT_EQ(BatchVertices(1, g), 4u + 4u + 16u);
  }
  // Group 0: the still sector's top and walls in slot 1, its bottom in slot 2.
  EXPECT_EQ(BatchVertices(1, 0), 4u + 16u);
  EXPECT_EQ(BatchVertices(2, 0), 4u);
  const world::MapBatch& b = map.Batches(1, 0).front();
  EXPECT_TRUE(b.Ready);
  EXPECT_EQ(b.IndexCount, 6 + 4 * 6);
  EXPECT_EQ(b.PrimitiveCount, 10);
  // The walls' indices are offset by the vertices before them.
  EXPECT_EQ(b.Indices[6], 4 + 0);
  EXPECT_EQ(b.Indices[7], 4 + 2);
  EXPECT_EQ(map.VertexStride, 56);
}

TEST_F(Map, WallButtonsGoToTheButtons) {
  SectorRecord s{0, 0, 4, 0, 1, 1, Rectangle(0, 0, 10, 10)};
  s.outline[2].buttonLink = 5;
  std::vector<std::pair<int, int>> added;
  map.AddWallButton = [&](const std::array<world::MapVertex, 4>& v, std::int32_t link,
                          std::int32_t sector) {
    added.emplace_back(link, sector);
    EXPECT_EQ(v[0].x, 10);
    EXPECT_EQ(v[0].z, 10);
    EXPECT_EQ(v[2].x, 0);
  };
  Load("gmap geo.bin\n", GeometryFile({SectorRecord{}, s}, {}));
  EXPECT_EQ(added, (std::vector<std::pair<int, int>>{{5, 1}}));
}

TEST_F(Map, StartPointsFromKindZeroRecordsOnTheFloor) {
  dir.Write("3DEngine/Maps/flat.raw", testsupport::HeightFile(51));  // ground at 7
  SectorRecord block{0, 0, 12, 0, 1, 1, Rectangle(0, 0, 10, 10)};
  std::vector<PointRecord> points = {{50, 60, 0, 0}, {5, 5, 20, 0}, {90, 90, 0, 2}};
  std::vector<world::MapPoint> seen;
  map.SetStartPoint = [&](const world::MapPoint& p) { seen.push_back(p); };
  Load("hmap flat.raw\ngmap geo.bin\n", GeometryFile({block}, points));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].y, 20);
  EXPECT_EQ(seen[2].kind, 2);

  // Without the items' rule set, the map applies it: the last kind-0 record on top of the block.
  world::ResetWorldState();
  map.SetStartPoint = nullptr;
  Load("hmap flat.raw\ngmap geo.bin\n", GeometryFile({block}, points));
  EXPECT_EQ(world::StartPoint.x, 5);
  EXPECT_EQ(world::StartPoint.z, 5);
  EXPECT_FLOAT_EQ(world::StartPoint.y, 12 + 4);
}

TEST_F(Map, FloorHeightOverTerrainAndSectors) {
  dir.Write("3DEngine/Maps/flat.raw", testsupport::HeightFile(51));  // ground at 7
  SectorRecord low{0, 0, 4, 0, 1, 1, Rectangle(0, 0, 10, 10)};
  Load("hmap flat.raw\ngmap geo.bin\n", GeometryFile({low}, {}));
  struct Case {
    dx9::Vec3 p;
    float h;
  } cases[] = {
      {{20, 6, 20}, -999999},                         // terrain above the point
      {{5, 6, 5}, 4},                                 // terrain above, the sector's top below
      {{20, 8, 20}, 7},        {{5, 3, 5}, -999999},  // inside the block
      {{-5, 100, 5}, -999999},                        // off the terrain
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(map.GetFloorHeight(c.p), c.h) << c.p.x << c.p.y;
}

TEST_F(Map, FaceAndWallSlotsOutsideTheMaterialSlotsAreLeftOut) {
  SectorRecord s{0, 0, 4, 0, 0, 12, Rectangle(0, 0, 10, 10, 1)};
  s.outline[1].wallTexture = -3;
  s.outline[2].wallTexture = 10;
  Load("gmap geo.bin\n", GeometryFile({s}, {}));
  EXPECT_EQ(BatchVertices(1, 0), 8u);  // two walls in slot 1, no faces
  for (int slot = 2; slot <= 9; ++slot) EXPECT_EQ(BatchVertices(slot, 0), 0u);
}

TEST_F(Map, HostileGeometryCountsStopAtTheEndOfTheData) {
  using testsupport::Bytes;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int sectors;
  } cases[] = {
      {"empty file", {}, 0},
      {"huge sector count", Bytes().I32(0x7FFFFFFF).data, 0},
      {"negative sector count", Bytes().I32(-5).I32(0).data, 0},
      {"huge vertex count",
       [] {
         Bytes b;
         b.I32(1).I16(0).I16(0).I16(4).I16(0).I16(1).I16(1).I32(0x7FFFFFFF);
         return b.data;
       }(),
       0},
      {"vertices cut short",
       [] {
         Bytes b;
         b.I32(2);
         testsupport::AppendSector(b, SectorRecord{0, 0, 4, 0, 1, 1, Rectangle(0, 0, 10, 10)});
         b.I16(0).I16(0).I16(4).I16(0).I16(1).I16(1).I32(100).I16(1).I16(2);
         return b.data;
       }(),
       1},
      {"huge point count",
       [] {
         Bytes b;
         b.I32(1);
         testsupport::AppendSector(b, SectorRecord{0, 0, 4, 0, 1, 1, Rectangle(0, 0, 10, 10)});
         b.I32(0x7FFFFFFF).I16(1).I16(2).I16(3).U8(0).U8(0);
         return b.data;
       }(),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world::ResetWorldState();
    int points = 0;
    map.SetStartPoint = [&](const world::MapPoint&) { ++points; };
    dir.Write("3DEngine/Maps/geo.bin", c.bytes);
    Load("gmap geo.bin\n");
    EXPECT_EQ(world::SectorCount, c.sectors);
    EXPECT_EQ(world::Sectors.size(), static_cast<std::size_t>(c.sectors));
    EXPECT_LE(points, 1);
  }
}

TEST_F(Map, AnOverLongOutlineLosesOnlyItsOwnSector) {
  SectorRecord tooLong{0, 0, 9, 0, 1, 1, {}};
  for (int i = 0; i <= world::clsSector::MaxOutlineVertices; ++i)
    tooLong.outline.push_back({i, i % 2, 1, 0});
  const SectorRecord low{0, 0, 4, 0, 1, 1, Rectangle(0, 0, 10, 10)};
  const SectorRecord high{0, 0, 7, 0, 1, 1, Rectangle(20, 0, 30, 10)};
  std::vector<dx9::Vec3> starts;
  map.SetStartPoint = [&](const world::MapPoint& p) {
    starts.push_back({float(p.x), float(p.y), float(p.z)});
  };
  testing::internal::CaptureStderr();
  Load("gmap geo.bin\n", GeometryFile({low, tooLong, high}, {{5, 5, 10, 0}}));
  const std::string said = testing::internal::GetCapturedStderr();
  // Named once, with the file and its place in it.
  EXPECT_EQ(said.find("tarvel: "), 0u) << said;
  EXPECT_NE(said.find("geo.bin: sector 2 of 3 skipped: its outline has more than 1024 points\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  ASSERT_EQ(world::SectorCount, 2);
  EXPECT_EQ(world::Sectors[0].yMax, 4);
  EXPECT_EQ(world::Sectors[1].yMax, 7);  // the sector after it
  ASSERT_EQ(starts.size(), 1u);          // and the start points
  EXPECT_EQ(starts[0].x, 5);
}

TEST_F(Map, BatchesPastSixteenBitIndicesGoOnInAFurtherBatch) {
  // Eleven 1024-gons: 6144 vertices each, 67584 in slot 1 of group 0.
  std::vector<SectorRecord> sectors;
  for (int k = 0; k < 11; ++k) {
    SectorRecord s{0, 0, 4, 0, 1, 1, {}};
    for (int i = 0; i < 1024; ++i) {
      const double a = 2 * M_PI * i / 1024;
      s.outline.push_back({static_cast<int>(std::lround(1000 * std::cos(a))) + 3000 * k,
                           static_cast<int>(std::lround(1000 * std::sin(a))), 1, 0});
    }
    sectors.push_back(s);
  }
  Load("gmap geo.bin\n", GeometryFile(sectors, {}));
  ASSERT_EQ(world::SectorCount, 11);
  const auto& batches = map.Batches(1, 0);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(BatchVertices(1, 0), 11u * 6144u);
  for (const world::MapBatch& b : batches) {
    EXPECT_LE(b.VertexCount, world::clsMap::MaxBatchVertices);
    for (std::uint16_t i : b.Indices) ASSERT_LT(i, b.VertexCount);
  }
}

}  // namespace
