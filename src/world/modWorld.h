// Module-wide state of the loaded world, filled by the map loader and read by the player's
// movement, the items, the buttons and the drawing code: sectors, moving sectors, terrain,
// texture scales and anchors, light and fog values, the start point.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "world/MapTypes.h"
#include "world/clsLandScape.h"
#include "world/clsSector.h"

namespace world {

// Every sector of the geometry file, in file order; SectorCount == Sectors.size().
extern std::vector<clsSector> Sectors;
extern std::int32_t SectorCount;
// The moving sectors, indices 1 .. DoorCount (entry 0 is unused); group g of the map's
// batches is drawn with Doors[g].world.
extern std::vector<DoorRecord> Doors;
extern std::int32_t DoorCount;
// The terrain, or none without an hmap key.
extern std::unique_ptr<clsLandScape> Landscape;

// Per texture slot 0 .. 9: scale of the texture coordinates, and 1 when they are anchored to
// the sector's corner.
extern std::array<float, 10> TexScale;
extern std::array<std::int32_t, 10> TexAnchor;

extern dx9::Vec3 SunPosition;
extern dx9::Vec4 AmbientColor;
extern dx9::Vec4 FogParams;
extern dx9::Vec4 FogColor;
extern dx9::Vec4 DiffuseColor;
extern dx9::Vec4 SpecularColor;

// The player's start position, written by the items while the map loads.
extern dx9::Vec3 StartPoint;

// The terrain's height at (x, z). Without terrain the height reads 0, the value a failed
// height query leaves: such a map has a ground plane at 0 under its sectors.
float TerrainHeight(float x, float z);

// Scale and anchor of a slot; 0 for a slot outside the tables.
float SlotScale(int slot);
float SlotAnchor(int slot);

// Clears everything above (tests and a second load).
void ResetWorldState();

}  // namespace world
