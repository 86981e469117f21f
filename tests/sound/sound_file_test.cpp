// The sound file reader: the size at byte 40, the data from byte 44, zeros where the file ends
// early, and a bound on what a header can claim.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/sound_file.h"
#include "sound_fixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SoundFile, TakesTheClaimedSizeFillingWhatTheFileLacks) {
  struct Case {
    const char* name;
    std::uint32_t claimed;
    Bytes data;
    Bytes expected;
  } cases[] = {
      {"exact", 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"file holds more", 2, {1, 2, 3, 4}, {1, 2}},
      {"file ends early", 6, {1, 2, 3}, {1, 2, 3, 0, 0, 0}},
      {"odd size keeps the last byte 0", 5, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 0}},
      {"no data", 0, {9, 9}, {}},
  };
  soundtest::AppDir dir;
  for (const auto& c : cases) {
    std::string path = dir.SoundPath("case.wav");
    soundtest::WriteFile(path, soundtest::WaveFile(c.claimed, c.data));
    auto bytes = sound::ReadSoundFile(path);
    ASSERT_TRUE(bytes) << c.name;
    EXPECT_EQ(*bytes, c.expected) << c.name;
  }
}

TEST(SoundFile, BoundsALyingHeaderAndRefusesWhatIsNoSoundFile) {
  soundtest::AppDir dir;
  std::string path = dir.SoundPath("lie.wav");
  soundtest::WriteFile(path, soundtest::WaveFile(0xFFFFFFFFu, {7, 7}));
  auto bytes = sound::ReadSoundFile(path);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), sound::kMaxSoundBytes);
  EXPECT_EQ((*bytes)[1], 7);
  EXPECT_EQ((*bytes)[2], 0);

  soundtest::WriteFile(path, Bytes(43, 1));  // shorter than the header
  EXPECT_FALSE(sound::ReadSoundFile(path));
  EXPECT_FALSE(sound::ReadSoundFile(dir.SoundPath("missing.wav")));
  EXPECT_FALSE(sound::ReadSoundFile(dir.Root() + "/3DEngine"));  // a folder
}

}  // namespace
