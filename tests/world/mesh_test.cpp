// Mesh models: the .mesh reader with its bounds, and the button plate.
#include <gtest/gtest.h>

#include <cmath>

#include "support/world_files.h"
#include "world/MeshData.h"

namespace {

using testsupport::AppDir;
using testsupport::Bytes;

Bytes& Vertex(Bytes& b, float x, float y, float z, float nx = 0, float ny = 1, float nz = 0) {
  return b.F32(x).F32(y).F32(z).F32(nx).F32(ny).F32(nz).F32(0.25f).F32(0.75f);
}

TEST(Mesh, ReadsScalesAndOffsetsPositionsOnly) {
  AppDir dir;
  Bytes b;
  b.I32(3).I32(3);
  Vertex(b, 1, 1, 1, 0.6f, 0.8f, 0);
  Vertex(b, 0, 0, 0);
  Vertex(b, -1, 2, 0);
  b.I16(0).I16(1).I16(2);
  dir.Write("m.mesh", b.data);
  world::MeshData m = world::ReadMeshFile(dir.Path("m.mesh"), 2, {0, 1, 0});
  ASSERT_EQ(m.vertices.size(), 3u);
  EXPECT_EQ(m.indices, (std::vector<std::uint16_t>{0, 1, 2}));
  EXPECT_EQ(m.vertices[0].x, 2);
  EXPECT_EQ(m.vertices[0].y, 3);
  EXPECT_EQ(m.vertices[0].z, 2);
  EXPECT_EQ(m.vertices[0].nx, 0.6f);
  EXPECT_EQ(m.vertices[0].ny, 0.8f);
  EXPECT_EQ(m.vertices[0].u, 0.25f);
  EXPECT_EQ(m.vertices[0].v, 0.75f);
  EXPECT_EQ(m.vertices[1].y, 1);
}

TEST(Mesh, HostileFilesStopAtTheEndOfTheData) {
  AppDir dir;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t vertices, indices;
  } cases[] = {
      {"missing", {}, 0, 0},
      {"header cut", Bytes().I32(3).data, 0, 0},
      {"huge counts",
       [] {
         Bytes b;
         b.I32(0x7FFFFFFF).I32(0x7FFFFFFF);
         Vertex(b, 1, 2, 3);
         return b.data;
       }(),
       1, 0},
      {"negative counts", Bytes().I32(-1).I32(-100).I16(0).data, 0, 0},
      {"indices past the vertices become 0",
       [] {
         Bytes b;
         b.I32(1).I32(4);
         Vertex(b, 1, 2, 3);
         b.I16(0).I16(1).I16(-1).I16(0);
         return b.data;
       }(),
       1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) dir.Write("h.mesh", c.bytes);
    world::MeshData m =
        world::ReadMeshFile(dir.Path(c.bytes.empty() ? "none.mesh" : "h.mesh"), 1, {0, 0, 0});
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.indices.size(), c.indices);
    for (std::uint16_t i : m.indices) EXPECT_LT(i, std::max<std::size_t>(c.vertices, 1));
  }
}

TEST(Mesh, ButtonPlate) {
  world::MeshData m = world::ButtonMeshData();
  ASSERT_EQ(m.vertices.size(), 12u);
  ASSERT_EQ(m.indices.size(), 42u);
  const world::MeshVertex& v = m.vertices[0];
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.u, 0);
  EXPECT_EQ(v.v, 0.25f);
  const float len = std::sqrt(1 + 0.25f + 25);
  EXPECT_FLOAT_EQ(v.nx, 1 / len);
  EXPECT_FLOAT_EQ(v.ny, 0.5f / len);
  EXPECT_FLOAT_EQ(v.nz, 5 / len);
  // The last arm wraps around to vertices 0 and 1.
  EXPECT_EQ(std::vector<std::uint16_t>(m.indices.begin() + 27, m.indices.begin() + 36),
            (std::vector<std::uint16_t>{9, 11, 10, 10, 11, 0, 10, 0, 1}));
  EXPECT_EQ(std::vector<std::uint16_t>(m.indices.end() - 6, m.indices.end()),
            (std::vector<std::uint16_t>{1, 4, 7, 1, 7, 10}));
}

}  // namespace
