// Small independent readers of the generated data folder for the content tests: the map
// file's keys, the geometry file, the height field and a floor query over both.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace contenttest {

// The generated data folder of this build.
std::string DataDir();
// A file of the data folder, looked up case-insensitively component by component.
std::string DataPath(const std::string& relative);
std::vector<uint8_t> ReadBytes(const std::string& path);

// The map file's lines as (key, value): trimmed, lower-cased, split at the first blank.
std::vector<std::pair<std::string, std::string>> ReadMapKeys(const std::string& path);

struct OutlinePoint {
  int16_t x, z, wall, button;
};
struct SectorRecord {
  int16_t tag, action, yMax, yMin, top, bottom;
  std::vector<OutlinePoint> outline;
};
struct StartRecord {
  int16_t x, z, y;
  uint8_t kind, reserved;
};
struct GeometryFile {
  std::vector<SectorRecord> sectors;
  std::vector<StartRecord> starts;
};
// Nothing when the bytes are not exactly one well-formed geometry file.
std::optional<GeometryFile> ParseGeometry(const std::vector<uint8_t>& bytes);

// The terrain as the landscape builds it from the height file (HScale 2, vScale 35).
class Terrain {
 public:
  explicit Terrain(const std::vector<uint8_t>& samples);
  float VertexY(int i, int j) const { return y_[i * 129 + j]; }
  // Bilinear ground height, or -999999 outside 0 <= x, z < 256.
  float HeightAt(float x, float z) const;
  // Horizontal part of the cell's plane normal (0 flat, 1 vertical).
  float SlopeAt(float x, float z) const;

 private:
  std::vector<float> y_;
};

// Highest floor (terrain or sector top) at or below p, -999999 when none.
float FloorHeight(const Terrain& terrain, const GeometryFile& g, float x, float y, float z);
// True when (x, y, z) lies inside a sector's block.
bool InsideSector(const SectorRecord& s, float x, float y, float z);

}  // namespace contenttest
