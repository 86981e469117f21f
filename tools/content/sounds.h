// Synthesised sound effects: each "sound" block of the source mixes tone and noise layers
// into a mono 16-bit canonical WAV file (44-byte header) at the block's rate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "recipe.h"

namespace content {

// A canonical 44-byte-header PCM WAV file: mono, 16 bits, the given rate.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);

void MakeSounds(const std::vector<Line>& source, const std::string& outDir);

}  // namespace content
