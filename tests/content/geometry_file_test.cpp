// The geometry file read on its own: well-formed records, simple counter-clockwise outlines,
// buttons within reach, the start, and walkable paths (each rise at most 1.5, room above).
#include <gtest/gtest.h>

#include <cmath>

#include "content_reader.h"

namespace {

using namespace contenttest;

GeometryFile Geometry() {
  auto g = ParseGeometry(ReadBytes(DataPath("Maps/quits.gmap")));
  if (!g) ADD_FAILURE() << "the geometry file is not well-formed";
  return g.value_or(GeometryFile{});
}

Terrain Ground() {
  return Terrain(ReadBytes(DataPath("Maps/quits.hmap")));
}

long long Cross(const OutlinePoint& o, const OutlinePoint& a, const OutlinePoint& b) {
  return static_cast<long long>(a.x - o.x) * (b.z - o.z) -
         static_cast<long long>(a.z - o.z) * (b.x - o.x);
}

bool ProperCross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c,
                 const OutlinePoint& d) {
  long long d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) &&
         ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0);
}

TEST(GeometryFile, OutlinesAreSimpleAndCounterClockwise) {
  GeometryFile g = Geometry();
  ASSERT_GT(g.sectors.size(), 20u);
  for (size_t s = 0; s < g.sectors.size(); ++s) {
    const auto& v = g.sectors[s].outline;
    size_t n = v.size();
    ASSERT_GE(n, 3u) << "sector " << s;
    long long area = 0;
    for (size_t i = 0; i < n; ++i)
      area += static_cast<long long>(v[i].x) * v[(i + 1) % n].z -
              static_cast<long long>(v[(i + 1) % n].x) * v[i].z;
    EXPECT_GT(area, 0) << "sector " << s;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 2; j < n; ++j) {
        if (i == 0 && j == n - 1) continue;
        EXPECT_FALSE(ProperCross(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n]))
            << "sector " << s << " edges " << i << " and " << j;
      }
    EXPECT_LT(g.sectors[s].yMin, g.sectors[s].yMax) << "sector " << s;
  }
}

// A button is pressed from within 2 units of the eye, which stands about 3.9 above the floor
// in front of the wall, at least the body's radius away from it.
TEST(GeometryFile, ButtonsAreWithinReachOfAStandingPlayer) {
  GeometryFile g = Geometry();
  Terrain ground = Ground();
  for (const auto& s : g.sectors)
    for (size_t i = 0; i < s.outline.size(); ++i) {
      const auto& a = s.outline[i];
      if (a.button <= 0) continue;
      const auto& b = s.outline[(i + 1) % s.outline.size()];
      float len = std::hypot(float(b.x - a.x), float(b.z - a.z));
      EXPECT_GE(len, 2.0f) << "the button plate is 2 wide";
      float nx = (b.z - a.z) / len, nz = -(b.x - a.x) / len;
      float cx = (a.x + b.x) * 0.5f + nx * 1.2f, cz = (a.z + b.z) * 0.5f + nz * 1.2f;
      float floor = FloorHeight(ground, g, cx, (s.yMin + s.yMax) * 0.5f, cz);
      float eye = floor + 3.9f, mid = (s.yMin + s.yMax) * 0.5f;
      EXPECT_LT(1.2f * 1.2f + (eye - mid) * (eye - mid), 4.0f) << "button link " << a.button;
    }
}

TEST(GeometryFile, StartsOnTheMeadowFacingTheIconWall) {
  GeometryFile g = Geometry();
  const StartRecord* start = nullptr;
  for (const auto& p : g.starts)
    if (p.kind == 0) start = &p;
  ASSERT_NE(start, nullptr);
  EXPECT_GT(g.starts.size(), 1u) << "a record of another kind checks that kind is honoured";
  Terrain ground = Ground();
  float floor = FloorHeight(ground, g, start->x, start->y + 0.5f, start->z);
  EXPECT_EQ(floor, 0.0f) << "on the level meadow";
  for (const auto& s : g.sectors)
    for (float y = floor; y < floor + 4.8f; y += 0.5f)
      EXPECT_FALSE(InsideSector(s, start->x, y, start->z));
  // Icons stand at x 190 to 230 on z = 110; a yaw of 0 looks along +z.
  EXPECT_GE(start->x, 190);
  EXPECT_LE(start->x, 230);
  EXPECT_NEAR(110 - start->z, 30, 5);
}

// Walks a path of waypoints in small steps: the next floor is the highest one at most 1.5
// above the current floor, and the body above it (4.8 units) is free.
void ExpectWalkable(const GeometryFile& g, const Terrain& ground,
                    const std::vector<std::pair<float, float>>& path, float endFloor) {
  float floor = FloorHeight(ground, g, path[0].first, 0.5f, path[0].second);
  for (size_t k = 0; k + 1 < path.size(); ++k) {
    auto [x0, z0] = path[k];
    auto [x1, z1] = path[k + 1];
    int steps = static_cast<int>(std::hypot(x1 - x0, z1 - z0) / 0.25f) + 1;
    for (int i = 1; i <= steps; ++i) {
      float t = float(i) / steps, x = x0 + (x1 - x0) * t, z = z0 + (z1 - z0) * t;
      float next = FloorHeight(ground, g, x, floor + 1.5f, z);
      ASSERT_GT(next, -1000.0f) << "no floor at " << x << ", " << z;
      for (const auto& s : g.sectors)
        for (float y = next + 0.01f; y < next + 4.8f; y += 0.2f)
          ASSERT_FALSE(InsideSector(s, x, y, z)) << "blocked at " << x << ", " << y << ", " << z;
      floor = next;
    }
  }
  EXPECT_EQ(floor, endFloor);
}

TEST(GeometryFile, EveryRiseOnTheWayIntoTheHouseIsAStep) {
  GeometryFile g = Geometry();
  // From the start to the door in the east wall, inside to the exit button.
  ExpectWalkable(g, Ground(), {{210, 80}, {180, 70}, {165, 70}, {154, 77}}, 1.0f);
}

TEST(GeometryFile, StairsLeadToTheLookoutBridgeAndIsland) {
  GeometryFile g = Geometry();
  ExpectWalkable(g, Ground(), {{210, 80}, {190, 88}, {123, 86}, {123, 121}, {165, 121}}, 9.0f);
}

}  // namespace
