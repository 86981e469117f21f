// Reading .mesh files and building the button plate.
#include "world/MeshData.h"

#include "world/ByteReader.h"

namespace world {

MeshData ReadMeshFile(const std::string& path, float scale, const dx9::Vec3& offset) {
  MeshData mesh;
  ByteReader file = ByteReader::FromFile(path);
  const std::int32_t vertexCount = file.I32();
  const std::int32_t indexCount = file.I32();
  if (file.shortRead()) return mesh;
  mesh.vertices.resize(file.Count(vertexCount, sizeof(MeshVertex)));
  for (MeshVertex& v : mesh.vertices) {
    v.x = file.F32() * scale + offset.x;
    v.y = file.F32() * scale + offset.y;
    v.z = file.F32() * scale + offset.z;
    v.nx = file.F32(), v.ny = file.F32(), v.nz = file.F32();
    v.u = file.F32(), v.v = file.F32();
  }
  mesh.indices.resize(file.Count(indexCount, 2));
  for (std::uint16_t& i : mesh.indices) {
    i = static_cast<std::uint16_t>(file.I16());
    if (i >= mesh.vertices.size()) i = 0;
  }
  return mesh;
}

MeshData ButtonMeshData() {
  static const dx9::Vec3 positions[12] = {{1, 0.5f, 0},   {0.5f, 0.5f, 0.1f},   {0.5f, 1, 0},
                                          {-0.5f, 1, 0},  {-0.5f, 0.5f, 0.1f},  {-1, 0.5f, 0},
                                          {-1, -0.5f, 0}, {-0.5f, -0.5f, 0.1f}, {-0.5f, -1, 0},
                                          {0.5f, -1, 0},  {0.5f, -0.5f, 0.1f},  {1, -0.5f, 0}};
  MeshData mesh;
  for (const dx9::Vec3& p : positions) {
    dx9::Vec3 n;
    dx9::Vec3Normalize(n, dx9::Vec3{p.x, p.y, p.z + 5});
    mesh.vertices.push_back(
        MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, 0.5f - 0.5f * p.x, 0.5f - 0.5f * p.y});
  }
  for (int i = 0; i < 4; ++i) {
    const int arm[9] = {3 * i,     3 * i + 2, 3 * i + 1, 3 * i + 1, 3 * i + 2,
                        3 * i + 3, 3 * i + 1, 3 * i + 3, 3 * i + 4};
    for (int k : arm) mesh.indices.push_back(static_cast<std::uint16_t>(k % 12));
  }
  for (int k : {1, 4, 7, 1, 7, 10}) mesh.indices.push_back(static_cast<std::uint16_t>(k));
  return mesh;
}

}  // namespace world
