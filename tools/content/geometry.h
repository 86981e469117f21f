// The map's geometry: sectors (extruded outlines) and start positions, compiled from the
// readable source into the binary geometry file the map loader reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "recipe.h"

namespace content {

struct OutlineVertex {
  int16_t x = 0, z = 0;
  int16_t wall = 0;    // texture slot of the wall from this vertex to the next
  int16_t button = 0;  // link of a button on that wall, 0 = none
};

struct Sector {
  std::string name;
  int16_t tag = 0, action = 0;
  int16_t yMax = 0, yMin = 0;
  int16_t top = 0, bottom = 0;
  std::vector<OutlineVertex> outline;
};

struct StartPosition {
  int16_t x = 0, z = 0, y = 0;
  uint8_t kind = 0;
};

struct Geometry {
  std::vector<Sector> sectors;
  std::vector<StartPosition> starts;
};

// Reads the source; throws SourceError for a fault, including an outline that is not a
// simple counter-clockwise polygon (x to the right, z up) or a slot outside 1 to 9.
Geometry CompileGeometry(const std::vector<Line>& source);

// The binary file: sector count, sector records, start count, 8-byte start records.
std::vector<uint8_t> EncodeGeometry(const Geometry& geometry);

}  // namespace content
