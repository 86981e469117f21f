// The terrain: a 128 x 128-cell height field read from a height file, kept as a 129 x 129 grid
// of vertices for the height and normal queries and uploaded as one indexed mesh.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "render/draw_key.h"
#include "render/wrappers.h"

namespace world {

// 24 bytes: position, normal.
struct LandVertex {
  float x, y, z;
  float nx, ny, nz;
};
static_assert(sizeof(LandVertex) == 24);

class clsLandScape {
 public:
  clsLandScape() = default;
  // Releases the pixel shader, the vertex shader, the declaration and the two buffers.
  ~clsLandScape();
  clsLandScape(const clsLandScape&) = delete;
  clsLandScape& operator=(const clsLandScape&) = delete;

  static constexpr std::int32_t CellsPerSide = 128;
  static constexpr std::int32_t Side = CellsPerSide + 1;
  static constexpr std::int32_t HeightFileBytes = CellsPerSide * CellsPerSide;

  // Builds the terrain from the height file (a missing or short file leaves the missing
  // samples 0), its buffers, declaration and shaders.
  void Init(const std::string& fName, float HScale, float vScale);
  // Why the height file could not be read ("No such file or directory"); empty once it was.
  std::string HeightFileFailure;
  // Ground height at (x, z), or -999999 outside the terrain.
  float HeightAt(float x, float z) const;
  // Normal of the cell under (x, z); N is left unchanged outside the terrain.
  void NormalAt(float x, float z, dx9::Vec3& N) const;
  // Main pass (the map has bound the ground textures, the mask and the shadow map).
  void Draw();
  // Shadow pass (the shadow pass has bound its target and shaders).
  void DrawShade();
  // Adds what DrawShade reads (declaration and buffers) to key.
  void AddShadeKey(render::DrawKey& key) const;

  const LandVertex& GridAt(std::int32_t i, std::int32_t j) const { return Grid[i * Side + j]; }
  const std::vector<std::uint16_t>& GetIndices() const { return Indices; }

  render::Ref<render::Direct3DVertexBuffer9> VertexBuffer;
  render::Ref<render::Direct3DIndexBuffer9> IndexBuffer;
  render::Ref<render::Direct3DPixelShader9> LandPS;
  render::Ref<render::Direct3DVertexShader9> LandVS;
  render::Ref<render::Direct3DVertexDeclaration> LandDeclaration;
  std::int32_t Stride = 24;
  std::int32_t VertexCount = Side * Side;
  std::int32_t IndexCount = CellsPerSide * CellsPerSide * 6;
  std::int32_t PrimitiveCount = CellsPerSide * CellsPerSide * 2;

 private:
  bool Cell(float x, float z, std::int32_t& iu, std::int32_t& iv, float& fu, float& fv) const;
  dx9::Vec3 PositionAt(std::int32_t i, std::int32_t j) const;
  void CreateDeviceObjects();

  std::vector<LandVertex> Grid;
  std::vector<std::uint16_t> Indices;
  float MinX = 0, MinZ = 0;
  float CellSize = 0;
  float InvCellSize = 0;
};

}  // namespace world
