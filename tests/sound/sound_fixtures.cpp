// Fixtures of the sound tests.
#include "sound_fixtures.h"

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "platform/paths.h"

namespace soundtest {

std::vector<std::int16_t> Sine(int frames, double period, double amplitude) {
  std::vector<std::int16_t> samples(frames);
  for (int i = 0; i < frames; ++i)
    samples[i] = static_cast<std::int16_t>(
        std::lround(amplitude * std::sin(2.0 * std::numbers::pi * (i + 0.25) / period)));
  return samples;
}

std::vector<std::uint8_t> WaveFile(std::uint32_t claimedBytes,
                                   const std::vector<std::uint8_t>& bytes) {
  auto u32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [](std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  u32(file, 36 + claimedBytes);
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(file, 16);
  u16(file, 1);  // PCM
  u16(file, 1);  // mono
  u32(file, 22050);
  u32(file, 44100);
  u16(file, 2);
  u16(file, 16);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  u32(file, claimedBytes);
  file.insert(file.end(), bytes.begin(), bytes.end());
  return file;
}

std::vector<std::uint8_t> WaveFile(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t s : samples) {
    bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  return WaveFile(static_cast<std::uint32_t>(bytes.size()), bytes);
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

int Peak(const std::vector<std::int16_t>& stereo, int channel) {
  int peak = 0;
  for (std::size_t i = channel; i < stereo.size(); i += 2)
    peak = std::max(peak, std::abs(int{stereo[i]}));
  return peak;
}

int ZeroCrossings(const std::vector<std::int16_t>& stereo, int channel) {
  int crossings = 0;
  int last = 0;
  for (std::size_t i = channel; i < stereo.size(); i += 2) {
    int sign = stereo[i] > 0 ? 1 : (stereo[i] < 0 ? -1 : 0);
    if (sign != 0 && last != 0 && sign != last) ++crossings;
    if (sign != 0) last = sign;
  }
  return crossings;
}

AppDir::AppDir() {
  char tmpl[] = "/tmp/tarvel-sound-XXXXXX";
  root_ = mkdtemp(tmpl);
  std::filesystem::create_directories(root_ + "/3DEngine/Sound");
  platform::SetAppPathForTests(root_);
}

AppDir::~AppDir() {
  platform::SetAppPathForTests("");
  std::filesystem::remove_all(root_);
}

}  // namespace soundtest
