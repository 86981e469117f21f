// The terrain's grid, normals, indices and queries.
#include "world/clsLandScape.h"

#include <algorithm>
#include <cmath>

#include "core/shared_routines.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "world/ByteReader.h"

namespace world {

void clsLandScape::Init(const std::string& fName, float HScale, float vScale) {
  std::vector<std::uint8_t> S(HeightFileBytes, 0);
  ByteReader file = ByteReader::FromFile(fName, HeightFileBytes);
  file.Bytes(S.data(), S.size());
  HeightFileFailure = file.failure();

  CellSize = HScale;
  InvCellSize = 1.0f / HScale;
  Grid.assign(static_cast<std::size_t>(Side) * Side, LandVertex{});
  auto sample = [&](int r, int c) { return static_cast<float>(S[r * CellsPerSide + c]); };
  for (int i = 0; i < Side; ++i) {
    for (int j = 0; j < Side; ++j) {
      const int ra = std::clamp(i - 1, 0, 127), rb = std::min(i, 127);
      const int ca = std::clamp(j - 1, 0, 127), cb = std::min(j, 127);
      LandVertex& v = Grid[i * Side + j];
      v.x = HScale * j;
      v.y = vScale * (sample(ra, cb) + sample(ra, ca) + sample(rb, cb) + sample(rb, ca)) / 1020;
      v.z = HScale * i;
    }
  }
  for (int i = 0; i < Side; ++i) {
    for (int j = 0; j < Side; ++j) {
      dx9::Vec3 dX, dZ, n;
      dx9::Vec3Subtract(dX, PositionAt(i, std::min(j + 1, 128)), PositionAt(i, std::max(j - 1, 0)));
      dx9::Vec3Subtract(dZ, PositionAt(std::min(i + 1, 128), j), PositionAt(std::max(i - 1, 0), j));
      dx9::Vec3Cross(n, dZ, dX);
      dx9::Vec3Normalize(n, n);
      LandVertex& v = Grid[i * Side + j];
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
    }
  }
  Indices.assign(IndexCount, 0);
  for (int i = 0; i < CellsPerSide; ++i) {
    for (int j = 0; j < CellsPerSide; ++j) {
      const int c = j + Side * i;
      std::uint16_t* out = &Indices[6 * j + 768 * i];
      const int cell[6] = {c, c + Side, c + Side + 1, c, c + Side + 1, c + 1};
      for (int k = 0; k < 6; ++k) out[k] = static_cast<std::uint16_t>(cell[k]);
    }
  }
  CreateDeviceObjects();
}

clsLandScape::~clsLandScape() {
  LandPS = nullptr;
  LandVS = nullptr;
  LandDeclaration = nullptr;
  VertexBuffer = nullptr;
  IndexBuffer = nullptr;
}

void clsLandScape::CreateDeviceObjects() {
  const auto& device = render::Device;
  if (!device) return;
  const std::uint32_t vertexBytes = static_cast<std::uint32_t>(Grid.size() * sizeof(LandVertex));
  VertexBuffer = device->CreateVertexBuffer(vertexBytes, 0, dx9::D3DFVF_XYZ, dx9::D3DPOOL_MANAGED);
  if (VertexBuffer) VertexBuffer->SetData(0, vertexBytes, Grid.data(), 0);
  const std::uint32_t indexBytes = static_cast<std::uint32_t>(Indices.size() * 2);
  IndexBuffer = device->CreateIndexBuffer(indexBytes, 0, dx9::D3DFMT_INDEX16, dx9::D3DPOOL_MANAGED);
  if (IndexBuffer) IndexBuffer->SetData(0, indexBytes, Indices.data(), 0);

  const dx9::D3DVERTEXELEMENT9 elements[] = {
      core::VertexElement(0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0),
      core::VertexElement(0, 12, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_NORMAL, 0),
      core::VertexElementEnd()};
  LandDeclaration = device->CreateVertexDeclaration(elements);
  LandVS = device->CreateVertexShader(
      platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Land.vsh.shader"));
  LandPS = device->CreatePixelShader(
      platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Land.psh.shader"));
}

dx9::Vec3 clsLandScape::PositionAt(std::int32_t i, std::int32_t j) const {
  const LandVertex& v = Grid[i * Side + j];
  return dx9::Vec3{v.x, v.y, v.z};
}

bool clsLandScape::Cell(float x, float z, std::int32_t& iu, std::int32_t& iv, float& fu,
                        float& fv) const {
  if (Grid.empty()) return false;
  const float u = (x - MinX) * InvCellSize, v = InvCellSize * (z - MinZ);
  const float fiu = std::floor(u), fiv = std::floor(v);
  // Compared as floats first, so that huge or NaN coordinates never reach an integer.
  if (!(fiu >= 0 && fiu < CellsPerSide && fiv >= 0 && fiv < CellsPerSide)) return false;
  iu = static_cast<std::int32_t>(fiu);
  iv = static_cast<std::int32_t>(fiv);
  fu = u - fiu;
  fv = v - fiv;
  return true;
}

float clsLandScape::HeightAt(float x, float z) const {
  std::int32_t iu, iv;
  float fu, fv;
  if (!Cell(x, z, iu, iv, fu, fv)) return -999999.0f;
  auto H = [&](int i, int j) { return Grid[i * Side + j].y; };
  return (1 - fu) * (1 - fv) * H(iv, iu) + (1 - fv) * fu * H(iv, iu + 1) +
         fv * (1 - fu) * H(iv + 1, iu) + fv * fu * H(iv + 1, iu + 1);
}

void clsLandScape::NormalAt(float x, float z, dx9::Vec3& N) const {
  std::int32_t iu, iv;
  float fu, fv;
  if (!Cell(x, z, iu, iv, fu, fv)) return;
  dx9::Vec3 a, b, n;
  dx9::Vec3Subtract(a, PositionAt(iv, iu + 1), PositionAt(iv + 1, iu));
  dx9::Vec3Subtract(b, PositionAt(iv, iu), PositionAt(iv + 1, iu + 1));
  dx9::Vec3Cross(n, a, b);
  dx9::Vec3Normalize(N, n);
}

}  // namespace world
