// The sound files: canonical 44-byte-header WAV, mono 16-bit at the rate each is played,
// audible, unclipped; the door's loop joins without a click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "content_reader.h"

namespace {

using namespace contenttest;

struct Wav {
  std::vector<uint8_t> bytes;
  uint32_t U32(size_t at) const {
    uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  }
  uint16_t U16(size_t at) const {
    uint16_t v;
    std::memcpy(&v, &bytes[at], 2);
    return v;
  }
  int16_t Sample(size_t i) const { return static_cast<int16_t>(U16(44 + 2 * i)); }
  size_t Count() const { return (bytes.size() - 44) / 2; }
};

TEST(SoundFiles, EveryEffectIsACanonicalWavAtItsRate) {
  const std::pair<const char*, uint32_t> table[] = {
      {"Door.wav", 11025},     {"Bang.wav", 44100},     {"Bomb.wav", 22050},
      {"DoorStop.wav", 44100}, {"ButtonOn.wav", 22050}, {"ButtonFail.wav", 22050},
      {"Step.wav", 44100},     {"w1.wav", 22050},       {"w3.wav", 14000},
      {"wR1.wav", 22050},      {"wR2.wav", 16000},      {"Med.wav", 22050},
      {"Damage.wav", 36000}};
  for (auto [name, rate] : table) {
    SCOPED_TRACE(name);
    Wav w{ReadBytes(DataPath(std::string("Sound/") + name))};
    ASSERT_GT(w.bytes.size(), 44u + 200u);
    EXPECT_EQ(std::memcmp(&w.bytes[0], "RIFF", 4), 0);
    EXPECT_EQ(w.U32(4), w.bytes.size() - 8);
    EXPECT_EQ(std::memcmp(&w.bytes[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(w.U32(16), 16u);
    EXPECT_EQ(w.U16(20), 1);  // PCM
    EXPECT_EQ(w.U16(22), 1);  // mono
    EXPECT_EQ(w.U32(24), rate);
    EXPECT_EQ(w.U32(28), rate * 2);
    EXPECT_EQ(w.U16(32), 2);
    EXPECT_EQ(w.U16(34), 16);
    EXPECT_EQ(std::memcmp(&w.bytes[36], "data", 4), 0);
    EXPECT_EQ(w.U32(40), w.bytes.size() - 44) << "the data size the sound loader reads";
    int peak = 0;
    for (size_t i = 0; i < w.Count(); ++i) peak = std::max(peak, std::abs(int(w.Sample(i))));
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767);
  }
}

TEST(SoundFiles, DoorLoopJoinsWithoutAClick) {
  Wav w{ReadBytes(DataPath("Sound/Door.wav"))};
  ASSERT_GT(w.Count(), 1000u);
  int jump = std::abs(int(w.Sample(w.Count() - 1)) - int(w.Sample(0)));
  int typical = 0;
  for (size_t i = 1; i < w.Count(); ++i)
    typical = std::max(typical, std::abs(int(w.Sample(i)) - int(w.Sample(i - 1))));
  EXPECT_LE(jump, typical);
}

}  // namespace
