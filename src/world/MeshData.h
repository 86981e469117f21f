// The vertices and indices of a mesh model: read from a .mesh file (bounded by the bytes the
// file holds) or built for the plus-shaped wall button.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dx9_vb/d3dx_math.h"

namespace world {

// 32 bytes: position, normal, texture u v (FVF 0x112).
struct MeshVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(MeshVertex) == 32);

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
};

// Reads a .mesh file; every position becomes scale * position + offset. Counts beyond the
// data stop at its end; indices naming a vertex the file does not hold become 0.
MeshData ReadMeshFile(const std::string& path, float scale, const dx9::Vec3& offset);
// The button plate: 12 vertices, 42 indices.
MeshData ButtonMeshData();

}  // namespace world
