// The sound file reader: the size at offset 40, the data from offset 44, bounded by
// kMaxSoundBytes however large the claim.
#include "sound/sound_file.h"

#include <algorithm>
#include <fstream>

namespace sound {

namespace {
constexpr std::streamoff kSizeOffset = 40;
constexpr std::streamoff kDataOffset = 44;
}  // namespace

std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return ReadSound(file);
}

std::optional<std::vector<std::uint8_t>> ReadSound(std::istream& file) {
  unsigned char field[4];
  file.seekg(kSizeOffset);
  if (!file.read(reinterpret_cast<char*>(field), sizeof field)) return std::nullopt;
  std::uint32_t size = static_cast<std::uint32_t>(field[0]) | (field[1] << 8) | (field[2] << 16) |
                       (static_cast<std::uint32_t>(field[3]) << 24);
  size = std::min(size, kMaxSoundBytes);
  std::vector<std::uint8_t> bytes(size, 0);
  // Whole samples only: an odd size leaves the last byte 0.
  file.seekg(kDataOffset);
  file.read(reinterpret_cast<char*>(bytes.data()), size / 2 * 2);
  return bytes;
}

}  // namespace sound
