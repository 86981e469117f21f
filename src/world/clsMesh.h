// An indexed triangle mesh in GPU buffers, loaded from a .mesh file or built for the wall
// button; it binds its buffers and draws, the caller sets everything else.
#pragma once
#include <cstdint>
#include <string>

#include "dx9_vb/d3dx_math.h"
#include "render/draw_key.h"
#include "render/wrappers.h"
#include "world/MeshData.h"

namespace world {

class clsMesh {
 public:
  // Reads the file at path (a file system path); a missing or short file leaves the mesh with
  // what could be read, or without buffers.
  void LoadMesh(const std::string& path, float scale, const dx9::Vec3& offset);
  void BuildButtonMesh();
  // Draws with whatever declaration, shaders and textures are bound.
  void Draw();
  // Adds what Draw reads (buffers and counts) to key.
  void AddDrawKey(render::DrawKey& key) const;

  render::Ref<render::Direct3DVertexBuffer9> VertexBuffer;
  render::Ref<render::Direct3DIndexBuffer9> IndexBuffer;
  std::int32_t Stride = 0;
  std::int32_t VertexCount = 0;
  std::int32_t IndexCount = 0;
  std::int32_t PrimitiveCount = 0;

 private:
  void CreateBuffers(const MeshData& mesh);
};

}  // namespace world
