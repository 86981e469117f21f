// Reader of the sound files: a canonical 44-byte RIFF WAVE header whose 32-bit little-endian
// value at byte 40 gives the data size in bytes, the 16-bit samples from byte 44 on. No other
// header field is read; the player takes the format from its own table.
#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace sound {

// The largest data size taken from a header (16 MiB, over three minutes of 44.1 kHz mono):
// a larger claim is cut to it, so that a lying header cannot take the memory.
inline constexpr std::uint32_t kMaxSoundBytes = 16u << 20;

// The buffer's bytes, as many as the header claims (cut to kMaxSoundBytes): size / 2 whole
// samples from the file, zeros where the file ends early, and a last byte 0 when the size is
// odd. Nothing when the file cannot be opened or is shorter than the header.
std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path);
// The same from an open binary stream.
std::optional<std::vector<std::uint8_t>> ReadSound(std::istream& file);

}  // namespace sound
