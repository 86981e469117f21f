// Mesh buffers and their draw call.
#include "world/clsMesh.h"

#include "render/device_setup.h"

namespace world {

namespace {
constexpr std::uint32_t MeshFVF = 0x112;  // position, normal, one texture coordinate
}

void clsMesh::LoadMesh(const std::string& path, float scale, const dx9::Vec3& offset) {
  CreateBuffers(ReadMeshFile(path, scale, offset));
}

void clsMesh::BuildButtonMesh() {
  CreateBuffers(ButtonMeshData());
}

void clsMesh::CreateBuffers(const MeshData& mesh) {
  Stride = sizeof(MeshVertex);
  VertexCount = static_cast<std::int32_t>(mesh.vertices.size());
  IndexCount = static_cast<std::int32_t>(mesh.indices.size());
  PrimitiveCount = IndexCount / 3;
  VertexBuffer = nullptr;
  IndexBuffer = nullptr;
  if (!render::Device || VertexCount == 0) return;
  const std::uint32_t vertexBytes = static_cast<std::uint32_t>(VertexCount) * Stride;
  VertexBuffer = render::Device->CreateVertexBuffer(vertexBytes, 0, MeshFVF, dx9::D3DPOOL_MANAGED);
  if (VertexBuffer) VertexBuffer->SetData(0, vertexBytes, mesh.vertices.data(), 0);
  if (IndexCount == 0) return;
  const std::uint32_t indexBytes = static_cast<std::uint32_t>(IndexCount) * 2;
  IndexBuffer =
      render::Device->CreateIndexBuffer(indexBytes, 0, dx9::D3DFMT_INDEX16, dx9::D3DPOOL_MANAGED);
  if (IndexBuffer) IndexBuffer->SetData(0, indexBytes, mesh.indices.data(), 0);
}

void clsMesh::Draw() {
  if (!render::Device || !VertexBuffer || !IndexBuffer) return;
  render::Device->SetStreamSource(0, VertexBuffer, 0, Stride);
  render::Device->SetIndices(IndexBuffer);
  render::Device->DrawIndexedPrimitive(dx9::D3DPT_TRIANGLELIST, 0, 0, VertexCount, 0,
                                       PrimitiveCount);
}

void clsMesh::AddDrawKey(render::DrawKey& key) const {
  key.AddIndexedDraw(VertexBuffer, IndexBuffer, Stride, VertexCount, PrimitiveCount);
}

}  // namespace world
