// Fixtures of the sound tests: canonical WAVE files, test tones and measures of captured output.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

// A 16-bit sine of `frames` samples, `period` samples per cycle, peak `amplitude`.
std::vector<std::int16_t> Sine(int frames, double period, double amplitude = 16000.0);
// A canonical 44-byte RIFF WAVE header claiming `claimedBytes` of data, then `bytes`.
std::vector<std::uint8_t> WaveFile(std::uint32_t claimedBytes,
                                   const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> WaveFile(const std::vector<std::int16_t>& samples);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Largest magnitude of one channel (0 left, 1 right) of interleaved stereo output.
int Peak(const std::vector<std::int16_t>& stereo, int channel);
// Sign changes of one channel.
int ZeroCrossings(const std::vector<std::int16_t>& stereo, int channel);

// A temporary application directory with 3DEngine/Sound, removed on destruction; it becomes
// the application directory for as long as it lives.
class AppDir {
 public:
  AppDir();
  ~AppDir();
  std::string SoundPath(const std::string& file) const { return root_ + "/3DEngine/Sound/" + file; }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace soundtest
