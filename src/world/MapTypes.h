// Records of the map's data: the vertex layout of all map geometry, the placement record of the
// geometry file, the moving-sector record and an outline vertex of a sector.
#pragma once
#include <cstdint>

#include "dx9_vb/d3dx_math.h"

namespace world {

// 56 bytes: position, texture u v, tangent, binormal, normal.
struct MapVertex {
  float x, y, z;
  float u, v;
  float tx, ty, tz;
  float bx, by, bz;
  float nx, ny, nz;
};
static_assert(sizeof(MapVertex) == 56);

// 8 bytes in the geometry file: a start position (kind 0) or another placement.
struct MapPoint {
  std::int16_t x;
  std::int16_t z;
  std::int16_t y;
  std::uint8_t kind;
  std::uint8_t reserved;
};
static_assert(sizeof(MapPoint) == 8);

// 108 bytes: one moving sector, the same bytes in memory and in the state file.
struct DoorRecord {
  dx9::Matrix world;  // translation by (0, offset, 0)
  std::int32_t sector;
  std::int32_t link;
  float baseFloor;
  float baseCeiling;
  float lowerLimit;
  float upperLimit;
  float offset;
  float speed;
  dx9::Vec3 centre;
};
static_assert(sizeof(DoorRecord) == 108);

// One outline vertex of a sector.
struct SectorVertex {
  float X;
  float Z;
  std::int16_t WallTexture;
  std::int16_t ButtonLink;
};

}  // namespace world
