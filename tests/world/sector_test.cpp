// Sectors: triangulation, faces, walls, containment, floor and collision queries.
#include <gtest/gtest.h>

#include <cmath>

#include "world/clsSector.h"
#include "world/modWorld.h"

namespace {

using world::clsSector;
using world::SectorVertex;

std::vector<SectorVertex> Outline(std::initializer_list<std::pair<float, float>> points,
                                  int wall = 1) {
  std::vector<SectorVertex> v;
  for (auto [x, z] : points) v.push_back(SectorVertex{x, z, static_cast<std::int16_t>(wall), 0});
  return v;
}

clsSector Block(std::vector<SectorVertex> outline, float top = 4, float bottom = 0) {
  clsSector s;
  s.SetOutline(std::move(outline), top, bottom, 1, 1);
  return s;
}

clsSector Square() {
  return Block(Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

float TriangleArea(const std::vector<SectorVertex>& v, const std::vector<std::uint16_t>& t,
                   std::size_t k) {
  const SectorVertex &a = v[t[k]], &b = v[t[k + 1]], &c = v[t[k + 2]];
  return std::fabs((b.X - a.X) * (c.Z - a.Z) - (b.Z - a.Z) * (c.X - a.X)) * 0.5f;
}

class Sector : public ::testing::Test {
 protected:
  void SetUp() override {
    world::ResetWorldState();
    world::TexScale.fill(0.125f);
  }
  void TearDown() override { world::ResetWorldState(); }
};

TEST_F(Sector, SquareTriangulatesIntoTwoTrianglesAndFacesOrderThem) {
  clsSector s = Square();
  EXPECT_EQ(s.GetTriIndices(), (std::vector<std::uint16_t>{3, 0, 1, 3, 1, 2}));
  EXPECT_EQ(s.BuildTopFace().indices, (std::vector<std::uint16_t>{2, 1, 3, 1, 0, 3}));
  EXPECT_EQ(s.BuildBottomFace().indices, (std::vector<std::uint16_t>{3, 0, 1, 3, 1, 2}));
  EXPECT_FLOAT_EQ(s.yMid, 2);
  EXPECT_EQ(s.xMin, 0);
  EXPECT_EQ(s.zMax, 10);
}

TEST_F(Sector, ConcaveOutlineIsCoveredExactly) {
  // An L shape of area 75.
  auto outline = Outline({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
  clsSector s = Block(outline);
  const auto& tri = s.GetTriIndices();
  ASSERT_EQ(tri.size(), 12u);
  float area = 0;
  for (std::size_t k = 0; k < tri.size(); k += 3) area += TriangleArea(outline, tri, k);
  EXPECT_FLOAT_EQ(area, 75);
}

TEST_F(Sector, TriangulationEndsOnOutlinesWithoutEars) {
  struct Case {
    const char* name;
    std::vector<SectorVertex> outline;
  } cases[] = {
      {"empty", {}},
      {"two vertices", Outline({{0, 0}, {1, 0}})},
      {"clockwise", Outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}})},
      {"bow tie", Outline({{0, 0}, {10, 10}, {10, 0}, {0, 10}})},
      {"collinear", Outline({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
      {"repeated point", Outline({{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clsSector s = Block(c.outline);
    const auto& tri = s.GetTriIndices();
    EXPECT_EQ(tri.size(), c.outline.size() >= 3 ? 3 * (c.outline.size() - 2) : 0u);
    for (std::uint16_t i : tri) EXPECT_LT(i, c.outline.size());
    s.BuildTopFace();
    s.BuildBottomFace();
  }
}

TEST_F(Sector, ContainsPointOnTheBoundaryLeavesItToTheCrossingTest) {
  clsSector s = Square();
  struct Case {
    dx9::Vec3 p;
    bool inside;
  } cases[] = {
      {{5, 2, 5}, true},  {{0, 2, 5}, false},   // x = xMin: no edge lies left of it
      {{10, 2, 5}, true},                       // x = xMax: the left edge's crossing counts
      {{5, 2, 0}, true},  {{5, 2, 10}, false},  // z on the bottom and top edges
      {{5, 4, 5}, true},  {{5, 4.01f, 5}, false}, {{5, -0.01f, 5}, false}, {{-0.01f, 2, 5}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.ContainsPoint(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
  }
}

TEST_F(Sector, RaiseFloorHeightOnlyFromAboveTheTop) {
  clsSector s = Square();
  struct Case {
    dx9::Vec3 p;
    float h, expected;
  } cases[] = {
      {{5, 6, 5}, -999999, 4},        // above the top
      {{5, 4, 5}, 1, 4},              // exactly on it
      {{5, 3, 5}, -999999, -999999},  // below the top, inside the outline
      {{5, 6, 5}, 7, 7},              // a higher floor stays
      {{15, 6, 5}, 1, 1},             // beside the block
  };
  for (const Case& c : cases) {
    float h = c.h;
    s.RaiseFloorHeight(c.p, h);
    EXPECT_EQ(h, c.expected) << c.p.y;
  }
}

TEST_F(Sector, CollidePlayerAboveTheTopWithFootDepthTwo) {
  clsSector s = Square();  // top at 4
  struct Case {
    float above;
    bool hit;
    float F;
    dx9::Vec3 N;
  } cases[] = {
      {1.0f, true, 4, {0, 1, 0}},
      {1.8f, false, 4, {7, 7, 7}},
      {2.0f, false, -999999, {7, 7, 7}},
  };
  for (const Case& c : cases) {
    dx9::Vec3 P{5, 4 + c.above, 5}, N{7, 7, 7};
    float F = 0;
    bool hit = true;
    s.CollidePlayer(P, P, 1.125f, 1.5f, 0.8f, 2, N, F, hit);
    EXPECT_EQ(hit, c.hit) << c.above;
    EXPECT_EQ(F, c.F) << c.above;
    EXPECT_EQ(N.x, c.N.x);
    EXPECT_EQ(N.y, c.N.y);
    EXPECT_EQ(N.z, c.N.z);
  }
}

TEST_F(Sector, CollidePlayerFromTheSideAndUnderneath) {
  clsSector s = Square();
  dx9::Vec3 N{};
  float F;
  bool hit;
  // Against the wall from (0,0) to (10,0): its outward normal, the same as the wall quad's.
  s.CollidePlayer({5, 2, -0.5f}, {5, 2, -0.6f}, 1.125f, 1.5f, 0.8f, 4, N, F, hit);
  EXPECT_TRUE(hit);
  const world::MapVertex wall = s.BuildWall(0).vertices[0];
  EXPECT_EQ(N.x, wall.nx);
  EXPECT_EQ(N.z, wall.nz);
  EXPECT_EQ(N.z, -1);
  // Near the corner (0,0): from the corner towards the current position.
  s.CollidePlayer({-0.5f, 2, -0.5f}, {-1, 2, -2}, 1.125f, 1.5f, 0.8f, 4, N, F, hit);
  EXPECT_TRUE(hit);
  EXPECT_NEAR(N.x, -1 / std::sqrt(5.0f), 1e-6);
  EXPECT_NEAR(N.z, -2 / std::sqrt(5.0f), 1e-6);
  EXPECT_EQ(N.y, 0);
  // Under the block's middle: pushed down.
  clsSector high = Block(Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 10, 5);
  high.CollidePlayer({5, 4.5f, 5}, {5, 4.5f, 5}, 1.125f, 1.5f, 0.8f, 4, N, F, hit);
  EXPECT_TRUE(hit);
  EXPECT_EQ(N.y, -1);
  EXPECT_EQ(F, -999999);
  // Beside the block edge, head under its underside: the head meets it.
  high.CollidePlayer({5, 4.21f, -0.2f}, {5, 4.21f, -1}, 1.125f, 1.5f, 0.8f, 4, N, F, hit);
  EXPECT_TRUE(hit);
  EXPECT_EQ(N.y, -1);
}

TEST_F(Sector, CollidePlayerBesideTheEdgeAndTheCorner) {
  clsSector s = Square();  // top at 4
  const float NoFloor = -999999;
  struct Case {
    const char* what;
    dx9::Vec3 P;
    bool hit;
    float F;
    dx9::Vec3 N;  // {7, 7, 7}: left as it was
  } cases[] = {
      {"at the wall, the feet below the top: the wall",
       {5, 4.3f, -0.5f},
       true,
       NoFloor,
       {0, 0, -1}},
      {"at the wall, the feet just under the top: a step up",
       {5, 5.2f, -0.5f},
       true,
       NoFloor,
       {0, 1, 0}},
      {"over the edge, well inside the radius: its floor", {5, 6, -0.5f}, false, 4, {7, 7, 7}},
      {"over the edge, at the rim of the radius: no floor",
       {5, 6, -1.12f},
       false,
       NoFloor,
       {7, 7, 7}},
      {"over the corner, well inside the radius: its floor",
       {-0.5f, 6, -0.5f},
       false,
       4,
       {7, 7, 7}},
      {"over the corner, at the rim of the radius: no floor",
       {-0.8f, 6, -0.79f},
       false,
       NoFloor,
       {7, 7, 7}},
  };
  for (const Case& c : cases) {
    dx9::Vec3 N{7, 7, 7};
    float F = 0;
    bool hit = !c.hit;
    s.CollidePlayer(c.P, c.P, 1.125f, 1.5f, 0.8f, 4, N, F, hit);
    EXPECT_EQ(hit, c.hit) << c.what;
    EXPECT_EQ(F, c.F) << c.what;
    EXPECT_EQ(N.x, c.N.x) << c.what;
    EXPECT_EQ(N.y, c.N.y) << c.what;
    EXPECT_EQ(N.z, c.N.z) << c.what;
  }
}

TEST_F(Sector, WallTextureCoordinatesAnchoredOrRunningOn) {
  world::TexScale[2] = 0.5f;
  for (int anchor : {1, 0}) {
    SCOPED_TRACE(anchor);
    world::TexAnchor[2] = anchor;
    clsSector s = Block(Outline({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 2), 6, 1);
    world::SectorWall first = s.BuildWall(0);   // length 4
    world::SectorWall second = s.BuildWall(1);  // length 2
    const float s2 = 0.5f;
    EXPECT_EQ(first.vertices[0].u, 0);
    EXPECT_EQ(first.vertices[2].u, -4 * s2);
    EXPECT_EQ(second.vertices[0].u, anchor ? 0 : -4 * s2);
    EXPECT_EQ(second.vertices[2].u, anchor ? -2 * s2 : -6 * s2);
    const float top = anchor ? 0 : 6 * s2;
    EXPECT_EQ(first.vertices[0].v, top);
    EXPECT_EQ(first.vertices[2].v, top);
    EXPECT_EQ(first.vertices[1].v, top + 5 * s2);
    EXPECT_EQ(first.vertices[3].v, top + 5 * s2);
    EXPECT_EQ(first.vertices[1].y, 1);
    EXPECT_EQ(first.indices, (std::array<std::uint16_t, 6>{0, 2, 1, 1, 2, 3}));
    // A wall's tangent frame: binormal up, tangent = normal x binormal.
    EXPECT_EQ(first.vertices[0].by, 1);
    EXPECT_EQ(first.vertices[0].tx, 1);
  }
}

TEST_F(Sector, FaceTextureCoordinatesAndFrames) {
  world::TexScale[1] = 0.25f;
  world::TexAnchor[1] = 1;
  clsSector s = Block(Outline({{2, 4}, {6, 4}, {6, 8}, {2, 8}}));
  world::SectorFace top = s.BuildTopFace(), bottom = s.BuildBottomFace();
  EXPECT_EQ(top.vertices[2].u, -(6 - 2) * 0.25f);
  EXPECT_EQ(top.vertices[2].v, -(8 - 4) * 0.25f);
  EXPECT_EQ(bottom.vertices[2].v, (8 - 4) * 0.25f);
  EXPECT_EQ(top.vertices[0].ny, 1);
  EXPECT_EQ(top.vertices[0].bz, 1);
  EXPECT_EQ(bottom.vertices[0].ny, -1);
  EXPECT_EQ(bottom.vertices[0].bz, -1);
  EXPECT_EQ(bottom.vertices[0].tx, 1);
}

TEST_F(Sector, DegenerateGeometryGivesFiniteResults) {
  // A repeated vertex makes a zero-length wall and a zero-length edge.
  clsSector s = Block(Outline({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  world::SectorWall wall = s.BuildWall(0);
  for (const world::MapVertex& v : wall.vertices) {
    for (float f : {v.x, v.u, v.v, v.nx, v.nz, v.tx, v.tz}) EXPECT_TRUE(std::isfinite(f));
  }
  // Standing on the corner exactly, where the corner push has no direction.
  dx9::Vec3 N{};
  float F;
  bool hit;
  s.CollidePlayer({-0.5f, 2, -0.5f}, {0, 2, 0}, 1.125f, 1.5f, 0.8f, 4, N, F, hit);
  for (float f : {N.x, N.y, N.z, F}) EXPECT_TRUE(std::isfinite(f));
}

TEST_F(Sector, GetVertexWrapsBothWays) {
  clsSector s = Square();
  EXPECT_EQ(s.GetVertex(4).X, 0);
  EXPECT_EQ(s.GetVertex(-1).Z, 10);
  EXPECT_EQ(s.GetVCnt(), 4);
}

}  // namespace
