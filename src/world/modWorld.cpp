// Storage of the loaded world's module-wide state.
#include "world/modWorld.h"

namespace world {

std::vector<clsSector> Sectors;
std::int32_t SectorCount = 0;
std::vector<DoorRecord> Doors(1);
std::int32_t DoorCount = 0;
std::unique_ptr<clsLandScape> Landscape;
std::array<float, 10> TexScale{};
std::array<std::int32_t, 10> TexAnchor{};
dx9::Vec3 SunPosition{};
dx9::Vec4 AmbientColor{};
dx9::Vec4 FogParams{};
dx9::Vec4 FogColor{};
dx9::Vec4 DiffuseColor{};
dx9::Vec4 SpecularColor{};
dx9::Vec3 StartPoint{};

float TerrainHeight(float x, float z) {
  return Landscape ? Landscape->HeightAt(x, z) : 0.0f;
}

float SlotScale(int slot) {
  return slot >= 0 && slot < 10 ? TexScale[slot] : 0.0f;
}

float SlotAnchor(int slot) {
  return slot >= 0 && slot < 10 ? static_cast<float>(TexAnchor[slot]) : 0.0f;
}

void ResetWorldState() {
  Sectors.clear();
  SectorCount = 0;
  Doors.assign(1, DoorRecord{});
  DoorCount = 0;
  Landscape.reset();
  TexScale.fill(0.0f);
  TexAnchor.fill(0);
  SunPosition = {};
  AmbientColor = FogParams = FogColor = DiffuseColor = SpecularColor = {};
  StartPoint = {};
}

}  // namespace world
