// The terrain: a height function described by the source (rims of hills toward the edges,
// rolling noise, level areas, steep ramps), sampled into the 128 x 128-byte height file,
// and the ground texture mask derived from the sampled terrain.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "recipe.h"

namespace content {

constexpr int kTerrainSamples = 128;  // samples per side
constexpr float kTerrainCell = 2.0f;  // world units between samples
constexpr float kTerrainTop = 35.0f;  // height of the byte 255

// The 16384 bytes of the height file (row r along z, column c along x).
std::vector<uint8_t> SampleTerrain(const std::vector<Line>& source);

// Writes the height file at heightPath and the ground mask named in the source under outDir.
void MakeTerrain(const std::vector<Line>& source, const std::string& heightPath,
                 const std::string& outDir);

}  // namespace content
