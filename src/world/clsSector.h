// One solid block of map geometry: an outline in the x-z plane extruded from yMin to yMax.
// Reads its record from the geometry file, triangulates the outline, produces the vertices of
// its faces and walls, and answers the collision and floor queries of the player and items.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "world/ByteReader.h"
#include "world/MapTypes.h"

namespace world {

// The top or bottom face of a sector: one vertex per outline vertex.
struct SectorFace {
  std::vector<MapVertex> vertices;
  std::vector<std::uint16_t> indices;
  int slot = 0;
};

// One wall quad from outline vertex j to j + 1.
struct SectorWall {
  std::array<MapVertex, 4> vertices{};
  std::array<std::uint16_t, 6> indices{};
  int slot = 0;
  int buttonLink = 0;
};

class clsSector {
 public:
  // Outlines longer than this are refused by Load (the triangulation is quadratic or worse).
  static constexpr std::int32_t MaxOutlineVertices = 1024;

  float xMax = 0, xMin = 0, zMax = 0, zMin = 0;
  float yMax = 0;
  float yMin = 0;
  float yMid = 0;
  std::int32_t Tag = 0;
  std::int32_t Action = 0;

  enum class LoadResult {
    Loaded,
    Skipped,  // the outline is longer than MaxOutlineVertices: the record was passed over
    Broken,   // the record is cut short: nothing after it can be located
  };
  // Reads this sector's record; the sector is usable only when Loaded.
  LoadResult Load(ByteReader& nf);
  // Sets the outline directly (tests and generated maps), then computes bounds and triangulates.
  void SetOutline(std::vector<SectorVertex> outline, float top, float bottom, int topTexture,
                  int bottomTexture);

  std::int32_t GetVCnt() const { return VertexCount; }
  SectorVertex GetVertex(std::int32_t k) const;
  const std::vector<std::uint16_t>& GetTriIndices() const { return TriIndices; }

  bool ContainsPoint(const dx9::Vec3& P) const;
  void RaiseFloorHeight(const dx9::Vec3& P, float& h) const;
  void CollidePlayer(const dx9::Vec3& P, const dx9::Vec3& Q, float radius, float standHeight,
                     float headRoom, float footDepth, dx9::Vec3& N, float& F, bool& hit) const;

  SectorFace BuildTopFace() const;
  SectorFace BuildBottomFace() const;
  SectorWall BuildWall(std::int32_t j);

 private:
  void Finish();
  void Triangulate();
  void AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c);
  bool InsideOutline(const dx9::Vec3& P) const;
  SectorFace BuildCapFace(std::int32_t slot, float y, bool up) const;

  std::vector<SectorVertex> Vertices;
  std::int32_t VertexCount = 0;
  std::vector<std::uint16_t> TriIndices;
  std::int32_t TriIndexCount = 0;
  std::int32_t TopTexture = 0;
  std::int32_t BottomTexture = 0;
  float WallU = 0;
};

}  // namespace world
