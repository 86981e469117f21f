// The ds_/dsb_ functions on the capture back end: what a buffer plays is what comes out, by
// DirectSound's volume and pan laws, resampled to the buffer's frequency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dx9_vb/sound.h"
#include "dx9_vb/sound_capture.h"
#include "sound_fixtures.h"

namespace {

using namespace dx9;

constexpr std::uint32_t kAllControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    ds_SetCaptureForTests(true);
    ds_Create(&device);
    ASSERT_NE(device, 0u);
  }
  void TearDown() override {
    ds_Release(device);
    ds_SetCaptureForTests(false);
  }
  // A mono 44100 Hz buffer holding the samples.
  std::uint32_t Buffer(const std::vector<std::int16_t>& samples,
                       std::uint32_t controls = kAllControls) {
    std::uint32_t buffer = 0;
    std::int32_t bytes = static_cast<std::int32_t>(samples.size() * 2);
    ds_CreateSoundBuffer(device, 1, 16, 44100, bytes, controls, &buffer);
    EXPECT_NE(buffer, 0u);
    EXPECT_NE(dsb_SetData(buffer, 0, bytes, samples.data()), 0);
    return buffer;
  }
  std::uint32_t device = 0;
};

TEST_F(Mixer, PlayedSoundAppearsInTheOutputUntilItEndsOrStops) {
  auto tone = soundtest::Sine(4410, 100);
  std::uint32_t buffer = Buffer(tone);
  EXPECT_EQ(soundtest::Peak(ds_CaptureForTests(device, 1000), 0), 0);  // nothing plays yet

  ASSERT_EQ(dsb_Play(buffer, 0), DS_OK);
  auto out = ds_CaptureForTests(device, 1000);
  for (int i = 0; i < 1000; ++i) {  // at the output rate the samples come out unchanged
    ASSERT_EQ(out[2 * i], tone[i]) << i;
    ASSERT_EQ(out[2 * i + 1], tone[i]) << i;
  }
  std::int32_t position = 0;
  dsb_GetCurrentPosition(buffer, &position);
  EXPECT_EQ(position, 2000);

  ds_CaptureForTests(device, 4000);  // past the end: a one-shot stops and rewinds
  std::uint32_t status = 99;
  dsb_GetStatus(buffer, &status);
  EXPECT_EQ(status, 0u);
  dsb_GetCurrentPosition(buffer, &position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(soundtest::Peak(ds_CaptureForTests(device, 1000), 0), 0);

  dsb_Play(buffer, DSBPLAY_LOOPING);
  ds_CaptureForTests(device, 10000);  // looping goes on past the end
  dsb_GetStatus(buffer, &status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_GT(soundtest::Peak(ds_CaptureForTests(device, 1000), 0), 15000);
  dsb_Stop(buffer);
  EXPECT_EQ(soundtest::Peak(ds_CaptureForTests(device, 1000), 0), 0);
  dsb_Release(buffer);
}

TEST_F(Mixer, VolumeAndPanFollowDirectSoundsLaws) {
  struct Case {
    std::int32_t volume, pan;
    double left, right;  // expected gains
  } cases[] = {
      {0, 0, 1.0, 1.0},
      {-2000, 0, 0.1, 0.1},
      {0, 2000, 0.1, 1.0},                 // pan right: the left side loses 20 dB
      {0, -600, 1.0, std::pow(10, -0.3)},  // pan left: the right side loses 6 dB
      {-1000, -10000, std::pow(10, -0.5), 0.0},
      {-10000, 0, 0.0, 0.0},  // the minimum volume is silence
  };
  auto tone = soundtest::Sine(4410, 100);
  int full = 0;
  for (std::int16_t s : tone) full = std::max(full, std::abs(int{s}));
  for (const auto& c : cases) {
    std::uint32_t buffer = Buffer(tone);
    ASSERT_EQ(dsb_SetVolume(buffer, c.volume), DS_OK);
    ASSERT_EQ(dsb_SetPan(buffer, c.pan), DS_OK);
    dsb_Play(buffer, 0);
    auto out = ds_CaptureForTests(device, 2000);
    EXPECT_NEAR(soundtest::Peak(out, 0), full * c.left, 2.0) << c.volume << " " << c.pan;
    EXPECT_NEAR(soundtest::Peak(out, 1), full * c.right, 2.0) << c.volume << " " << c.pan;
    dsb_Release(buffer);
  }
}

TEST_F(Mixer, HigherFrequencyShortensThePeriod) {
  auto tone = soundtest::Sine(44100, 100);
  std::uint32_t buffer = Buffer(tone);
  auto crossingsAt = [&](std::int32_t frequency) {
    dsb_SetFrequency(buffer, frequency);
    dsb_SetCurrentPosition(buffer, 0);
    dsb_Play(buffer, DSBPLAY_LOOPING);
    int n = soundtest::ZeroCrossings(ds_CaptureForTests(device, 8820), 0);
    dsb_Stop(buffer);
    return n;
  };
  EXPECT_NEAR(crossingsAt(44100), 176, 1);  // 441 Hz: two crossings per 100 samples
  EXPECT_NEAR(crossingsAt(88200), 352, 1);
  EXPECT_NEAR(crossingsAt(22050), 88, 1);
  std::int32_t frequency = 0;
  dsb_SetFrequency(buffer, DSBFREQUENCY_ORIGINAL);
  dsb_GetFrequency(buffer, &frequency);
  EXPECT_EQ(frequency, 44100);
}

TEST_F(Mixer, DuplicatesShareDataButNotControls) {
  std::uint32_t original = Buffer(std::vector<std::int16_t>(1000, 0));
  dsb_SetVolume(original, -2000);
  std::uint32_t copy = 0;
  ds_DuplicateSoundBuffer(device, original, &copy);
  ASSERT_NE(copy, 0u);
  std::int32_t volume = 0;
  dsb_GetVolume(copy, &volume);
  EXPECT_EQ(volume, -2000);  // starts with the original's controls
  dsb_SetVolume(copy, 0);

  std::vector<std::int16_t> level(1000, 10000);
  dsb_SetData(original, 0, 2000, level.data());  // written through the original
  dsb_Play(copy, 0);
  auto out = ds_CaptureForTests(device, 500);
  EXPECT_EQ(out[0], 10000);  // heard through the copy, at the copy's volume
  std::uint32_t status = 0;
  dsb_GetStatus(original, &status);
  EXPECT_EQ(status, 0u);

  dsb_Release(original);  // the copy keeps the data
  ds_CaptureForTests(device, 100);
  std::int16_t sample = 0;
  EXPECT_NE(dsb_GetData(copy, 0, 2, &sample), 0);
  EXPECT_EQ(sample, 10000);
  dsb_Release(copy);
}

TEST_F(Mixer, RefusesWhatDirectSoundRefuses) {
  std::uint32_t volumeOnly = Buffer(std::vector<std::int16_t>(100, 0), DSBCAPS_CTRLVOLUME);
  EXPECT_EQ(dsb_SetPan(volumeOnly, 100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(dsb_SetFrequency(volumeOnly, 22050), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(dsb_SetVolume(volumeOnly, 1), DSERR_INVALIDPARAM);
  EXPECT_EQ(dsb_SetVolume(volumeOnly, -10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(dsb_SetCurrentPosition(volumeOnly, 200), DSERR_INVALIDPARAM);  // past the end
  EXPECT_EQ(dsb_SetCurrentPosition(volumeOnly, -2), DSERR_INVALIDPARAM);
  std::int16_t data[4] = {};
  EXPECT_EQ(dsb_SetData(volumeOnly, 196, 8, data), 0);  // runs past the end
  EXPECT_EQ(dsb_SetData(volumeOnly, -1, 2, data), 0);
  EXPECT_EQ(dsb_GetData(volumeOnly, 2147483600, 100, data), 0);

  struct Format {
    std::int32_t channels, bits, rate, bytes;
  } refused[] = {{0, 16, 22050, 100}, {3, 16, 22050, 100}, {1, 8, 22050, 100},
                 {1, 16, 50, 100},    {1, 16, 22050, 0},   {1, 16, 22050, DSBSIZE_MAX + 1}};
  for (const auto& f : refused) {
    std::uint32_t buffer = 1234;
    ds_CreateSoundBuffer(device, f.channels, f.bits, f.rate, f.bytes, 0, &buffer);
    EXPECT_EQ(buffer, 0u) << f.channels << " " << f.bits << " " << f.rate << " " << f.bytes;
  }
  // Unknown handles fail without effect.
  EXPECT_EQ(dsb_Play(0, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(dsb_SetVolume(987654, 0), DSERR_INVALIDPARAM);
  std::uint32_t none = 5;
  ds_CreateSoundBuffer(987654, 1, 16, 22050, 100, 0, &none);
  EXPECT_EQ(none, 0u);
  dsb_Release(987654);
  dsb_Release(volumeOnly);
  EXPECT_EQ(dsb_Stop(volumeOnly), DSERR_INVALIDPARAM);  // released
}

TEST_F(Mixer, StereoBuffersKeepTheirChannels) {
  std::vector<std::int16_t> frames;
  for (int i = 0; i < 100; ++i) frames.insert(frames.end(), {1000, -3000});
  std::uint32_t buffer = 0;
  ds_CreateSoundBuffer(device, 2, 16, 44100, 400, 0, &buffer);
  dsb_SetData(buffer, 0, 400, frames.data());
  dsb_Play(buffer, 0);
  auto out = ds_CaptureForTests(device, 10);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -3000);
  dsb_Release(buffer);
}

}  // namespace
