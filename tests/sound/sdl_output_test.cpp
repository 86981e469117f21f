// The SDL audio back end: through SDL's disk driver a played sound reaches the output file;
// with no usable audio driver every call still succeeds, silently.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "dx9_vb/sound.h"
#include "sound_fixtures.h"

namespace {

using namespace dx9;

std::uint32_t ToneBuffer(std::uint32_t device) {
  auto tone = soundtest::Sine(4410, 100);
  std::uint32_t buffer = 0;
  ds_CreateSoundBuffer(device, 1, 16, 44100, 8820, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, &buffer);
  dsb_SetData(buffer, 0, 8820, tone.data());
  return buffer;
}

TEST(SdlOutput, PlayedSoundReachesTheDiskDriversFile) {
  std::string file = "/tmp/tarvel-disk-audio-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::uint32_t device = 0;
  ds_Create(&device);
  ASSERT_NE(device, 0u);
  std::uint32_t buffer = ToneBuffer(device);
  ASSERT_NE(buffer, 0u);
  dsb_SetPan(buffer, -2000);  // the right side 20 dB down
  ASSERT_EQ(dsb_Play(buffer, DSBPLAY_LOOPING), DS_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ds_Release(device);
  dsb_Release(buffer);

  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  std::vector<std::int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);
  ASSERT_GT(out.size(), 2u * 4410) << "the disk driver wrote less than 0.1 s";
  EXPECT_GT(soundtest::Peak(out, 0), 15000);
  EXPECT_NEAR(soundtest::Peak(out, 1), soundtest::Peak(out, 0) / 10, 20);
}

TEST(SdlOutput, WithoutAnAudioDeviceEveryCallSucceedsSilently) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::uint32_t device = 0;
  ds_Create(&device);
  ASSERT_NE(device, 0u);
  EXPECT_EQ(ds_SetCooperativeLevel(device, 0, DSSCL_NORMAL), DS_OK);
  std::uint32_t buffer = ToneBuffer(device);
  ASSERT_NE(buffer, 0u);
  std::uint32_t copy = 0;
  ds_DuplicateSoundBuffer(device, buffer, &copy);
  EXPECT_NE(copy, 0u);
  EXPECT_EQ(dsb_Play(buffer, 0), DS_OK);
  EXPECT_EQ(dsb_SetVolume(buffer, -500), DS_OK);
  EXPECT_EQ(dsb_SetPan(buffer, 300), DS_OK);
  EXPECT_EQ(dsb_SetCurrentPosition(buffer, 0), DS_OK);
  EXPECT_EQ(dsb_Stop(buffer), DS_OK);
  dsb_Release(copy);
  dsb_Release(buffer);
  ds_Release(device);
}

}  // namespace
