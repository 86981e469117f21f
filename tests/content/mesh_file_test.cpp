// The icon box model: layout, proportions of the icon picture, faces wound clockwise, and
// as an item turns it the picture faces -z (the start point).
#include <gtest/gtest.h>

#include <cmath>

#include "content_reader.h"
#include "dx9_vb/d3dx_math.h"
#include "entities/clsItems.h"
#include "world/MeshData.h"

namespace {

using namespace contenttest;
using dx9::Vec3;

// The model as the items' loader reads it: scale 1, no offset.
world::MeshData ReadMesh() {
  auto bytes = ReadBytes(DataPath("Meshes/medkit.mesh"));
  world::MeshData m = world::ReadMeshFile(DataPath("Meshes/medkit.mesh"), 1.0f, {0, 0, 0});
  EXPECT_EQ(bytes.size(), 8 + 32 * m.vertices.size() + 2 * m.indices.size())
      << "the counts describe the whole file";
  return m;
}

struct MeshVertex {
  Vec3 pos, normal;
  float u, v;
};

struct MeshFile {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

// The model as the items draw it: turned by the world matrix an item at the origin gets.
MeshFile Placed() {
  world::MeshData read = ReadMesh();
  MeshFile m{{}, read.indices};
  entities::clsItems items;
  items.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "none.jpg", "item");
  items.Items[0].pos = {0, 0, 0};
  items.Update();
  const dx9::Matrix& r = items.Items[0].world;
  for (const auto& v : read.vertices) {
    MeshVertex placed{{}, {}, v.u, v.v};
    dx9::Vec3TransformNormal(placed.pos, {v.x, v.y, v.z}, r);
    dx9::Vec3TransformNormal(placed.normal, {v.nx, v.ny, v.nz}, r);
    m.vertices.push_back(placed);
  }
  return m;
}

TEST(MeshFile, IsABoxInTheIconsProportions) {
  MeshFile m = Placed();
  ASSERT_FALSE(m.vertices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const auto& v : m.vertices) {
    lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y), std::min(lo.z, v.pos.z)};
    hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y), std::max(hi.z, v.pos.z)};
  }
  EXPECT_NEAR((hi.x - lo.x) / (hi.y - lo.y), 34.0f / 52.0f, 0.01f);
  EXPECT_LT(hi.z - lo.z, 0.25f * (hi.x - lo.x)) << "a card, thin from front to back";
  EXPECT_LT(hi.y - lo.y, 5.0f) << "rows of icons stand 5 units apart";
  EXPECT_NEAR(lo.y + hi.y, 0.0f, 1e-4f);
}

TEST(MeshFile, FacesWindClockwiseSeenFromOutside) {
  MeshFile m = Placed();
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const auto &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
               &c = m.vertices[m.indices[t + 2]];
    Vec3 e1{b.pos.x - a.pos.x, b.pos.y - a.pos.y, b.pos.z - a.pos.z};
    Vec3 e2{c.pos.x - a.pos.x, c.pos.y - a.pos.y, c.pos.z - a.pos.z};
    Vec3 n;
    dx9::Vec3Cross(n, e1, e2);  // left-handed: clockwise seen from outside points outward
    EXPECT_GT(dx9::Vec3Dot(n, a.normal), 0.0f) << "triangle " << t / 3;
  }
}

// On the face whose normal is given, u runs 0..1 along `right` and v 0..1 downward.
void ExpectWholePicture(const MeshFile& m, const Vec3& normal, const Vec3& right) {
  int corners = 0;
  for (const auto& v : m.vertices) {
    if (dx9::Vec3Dot(v.normal, normal) < 0.999f) continue;
    ++corners;
    float side = dx9::Vec3Dot(v.pos, right), up = v.pos.y;
    EXPECT_FLOAT_EQ(v.u, side > 0 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(v.v, up > 0 ? 0.0f : 1.0f);
  }
  EXPECT_EQ(corners, 4);
}

TEST(MeshFile, FrontFacesTheStartAndBackShowsThePictureToo) {
  MeshFile m = Placed();
  ExpectWholePicture(m, {0, 0, -1}, {1, 0, 0});  // seen from the start, looking along +z
  ExpectWholePicture(m, {0, 0, 1}, {-1, 0, 0});  // seen from behind
}

}  // namespace
