// The sound effects on the capture back end with generated sound files: each sound's file
// loaded into its voices, the positioned voices' volume and pan, the cool-downs, countdowns
// and voice rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <filesystem>

#include "app/player.h"
#include "core/shared_routines.h"
#include "dx9_vb/sound.h"
#include "dx9_vb/sound_capture.h"
#include "platform/paths.h"
#include "sound/clsSoundEffects.h"
#include "sound_fixtures.h"
#include "world/modWorld.h"

namespace {

using sound::clsSoundEffects;
using S = clsSoundEffects;

const char* const kFiles[] = {"Door.wav",     "Bang.wav",       "Bomb.wav", "DoorStop.wav",
                              "ButtonOn.wav", "ButtonFail.wav", "Step.wav", "w1.wav",
                              "w3.wav",       "wR1.wav",        "wR2.wav",  "Med.wav",
                              "Damage.wav"};

struct Controls {
  std::int32_t volume = 0, pan = 0, frequency = 0;
  std::uint32_t status = 0;
  std::int32_t position = 0;
};

class SoundEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    dx9::ds_SetCaptureForTests(true);
    core::ResetRandomSeed();
    app::PlayerPos = {0, 0, 0};
    core::LookDir = {0, 0, 1};  // looking along +z: +x is the right
    world::Doors.assign(4, world::DoorRecord{});
    world::DoorCount = 3;
    for (int i = 1; i < 4; ++i) world::Doors[i].centre = {10.0f * i, 0, 0};
  }
  void TearDown() override {
    dx9::ds_SetCaptureForTests(false);
    world::ResetWorldState();
  }
  // Each sound file's tone, at a loudness of its own, so that a buffer tells which file it
  // holds.
  static std::vector<std::int16_t> ToneOf(int id) {
    return soundtest::Sine(4410, 50, 4000 + 900 * id);
  }
  // Writes every sound file as its tone (names in any letter case resolve).
  void WriteAllSounds() {
    for (int id = 0; id < S::SoundCount; ++id)
      soundtest::WriteFile(dir.SoundPath(kFiles[id]), soundtest::WaveFile(ToneOf(id)));
  }
  Controls Of(S::SoundId id, int voice = 0) {
    Controls c;
    const sound::DirectSoundBuffer8* buffer = sounds.Buffer(id, voice);
    if (buffer == nullptr) return c;
    dx9::dsb_GetVolume(buffer->Ptr(), &c.volume);
    dx9::dsb_GetPan(buffer->Ptr(), &c.pan);
    dx9::dsb_GetFrequency(buffer->Ptr(), &c.frequency);
    dx9::dsb_GetStatus(buffer->Ptr(), &c.status);
    dx9::dsb_GetCurrentPosition(buffer->Ptr(), &c.position);
    return c;
  }
  std::vector<std::int16_t> Capture(int frames) {
    return dx9::ds_CaptureForTests(sounds.DeviceHandle(), frames);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) sounds.Update();
  }
  soundtest::AppDir dir;
  clsSoundEffects sounds;
};

TEST_F(SoundEffects, InitLoadsEachFileWithItsFrequenciesAndVolumes) {
  WriteAllSounds();
  sounds.Init(0);
  struct Case {
    S::SoundId id;
    int voice;
    std::int32_t frequency, volume;
  } cases[] = {
      {S::Door, 0, 8000, -655},    {S::Door, 3, 8600, -655}, {S::Bang, 0, 44100, 0},
      {S::Bang, 3, 44100, 0},      {S::Bomb, 1, 22050, -7},  {S::DoorStop, 0, 44100, -561},
      {S::ButtonOn, 0, 22050, 0},  {S::Step, 0, 44100, 0},   {S::W1, 0, 22050, -1100},
      {S::W3, 0, 14000, 0},        {S::WR2, 0, 16000, 0},    {S::Med, 0, 22050, -1000},
      {S::Damage, 0, 36000, -700},
  };
  for (const auto& c : cases) {
    Controls got = Of(c.id, c.voice);
    EXPECT_EQ(got.frequency, c.frequency) << kFiles[c.id] << " voice " << c.voice;
    EXPECT_EQ(got.volume, c.volume) << kFiles[c.id] << " voice " << c.voice;
    EXPECT_EQ(got.status, 0u) << kFiles[c.id];
  }
  EXPECT_EQ(sounds.Buffer(S::Door, 4), nullptr);
  EXPECT_EQ(sounds.Buffer(S::Bomb, 2), nullptr);
  EXPECT_NE(sounds.Buffer(S::Damage), nullptr);
  // Every voice of every sound holds its own file's samples, the duplicates too.
  for (int id = 0; id < S::SoundCount; ++id) {
    const std::vector<std::int16_t> tone = ToneOf(id);
    for (int v = 0; sounds.Buffer(static_cast<S::SoundId>(id), v) != nullptr; ++v) {
      std::int16_t sample = 0;
      dx9::dsb_GetData(sounds.Buffer(static_cast<S::SoundId>(id), v)->Ptr(), 20, 2, &sample);
      EXPECT_EQ(sample, tone[10]) << kFiles[id] << " voice " << v;
    }
  }
}

TEST_F(SoundEffects, TheBuiltDataFolderHoldsEverySound) {
  platform::SetAppPathForTests(TARVEL_BIN_DIR);
  sounds.Init(0);
  for (int id = 0; id < S::SoundCount; ++id) {
    const sound::DirectSoundBuffer8* buffer = sounds.Buffer(static_cast<S::SoundId>(id));
    ASSERT_NE(buffer, nullptr) << kFiles[id];
    auto size = static_cast<std::int32_t>(
        std::filesystem::file_size(std::string(TARVEL_BIN_DIR) + "/3DEngine/Sound/" + kFiles[id]));
    std::int16_t last = 0;
    EXPECT_NE(dx9::dsb_GetData(buffer->Ptr(), size - 46, 2, &last), 0) << kFiles[id];
    EXPECT_EQ(dx9::dsb_GetData(buffer->Ptr(), size - 44, 2, &last), 0) << kFiles[id];
  }
  sounds.PlayStart();
  EXPECT_GT(soundtest::Peak(Capture(4410), 0), 1000);
}

TEST_F(SoundEffects, EachSingleVoicePlaysItsOwnSoundFromTheStart) {
  WriteAllSounds();
  sounds.Init(0);
  struct Case {
    std::function<void()> play;
    S::SoundId id;
  } cases[] = {
      {[&] { sounds.PlayButtonFail(); }, S::ButtonFail},
      {[&] { sounds.PlayStart(); }, S::WR1},
      {[&] { sounds.PlayButtonOn(); }, S::ButtonOn},
      {[&] { sounds.PlayW1(); }, S::W1},
      {[&] { sounds.PlayW3(); }, S::W3},
      {[&] { sounds.PlayWR2(); }, S::WR2},
      {[&] { sounds.PlayMed(); }, S::Med},
      {[&] { sounds.PlayDamage(); }, S::Damage},
  };
  for (const auto& c : cases) {
    c.play();
    Capture(500);
    c.play();  // a second call restarts it
    EXPECT_EQ(Of(c.id).position, 0) << kFiles[c.id];
    auto out = Capture(500);
    EXPECT_GT(soundtest::Peak(out, 0), 1000) << kFiles[c.id] << " is heard";
    EXPECT_EQ(soundtest::Peak(out, 0), soundtest::Peak(out, 1)) << kFiles[c.id];
    for (int id = 0; id < S::SoundCount; ++id)
      EXPECT_EQ(Of(static_cast<S::SoundId>(id)).status != 0, id == c.id) << kFiles[id];
    sounds.Free();
    sounds.Init(0);
  }
}

TEST_F(SoundEffects, PlayStepTwiceWithinFortyStepsPlaysOnce) {
  WriteAllSounds();
  sounds.Init(0);
  sounds.PlayStep(0.5f);
  Controls first = Of(S::Step);
  EXPECT_EQ(first.status, dx9::DSBSTATUS_PLAYING);
  EXPECT_EQ(first.volume, -1250);
  EXPECT_EQ(first.frequency, 40415);  // 44100 - 0.737 * 5000
  Capture(200);
  std::int32_t position = Of(S::Step).position;
  EXPECT_GT(position, 0);

  Steps(39);
  sounds.PlayStep(1.0f);
  EXPECT_EQ(Of(S::Step).position, position) << "still cooling down: not restarted";
  EXPECT_EQ(Of(S::Step).volume, -1250);

  Steps(1);
  sounds.PlayStep(1.0f);
  Controls second = Of(S::Step);
  EXPECT_EQ(second.position, 0);
  EXPECT_EQ(second.volume, 0);
  EXPECT_EQ(second.frequency, 44003);  // the next random number, 0.019418
}

TEST_F(SoundEffects, PlayHitMixesByDistanceSideAndVolume) {
  WriteAllSounds();
  sounds.Init(0);
  struct Case {
    const char* name;
    dx9::Vec3 position;
    float volume;
    std::int32_t minVolume, maxVolume, minPan, maxPan;
  } cases[] = {
      {"at the listener", {0, 0, 0}, 0.7f, -394, -394, 0, 0},  // 1085 ln(0.7 * 9999 + 1) - 10000
      {"volume above 1 plays at full volume", {0, 0, 0}, 1.5f, -7, -7, 0, 0},
      {"volume below 0 is silent", {0, 0, 0}, -0.5f, -10000, -10000, 0, 0},
      {"far ahead", {0, 0, 1e6f}, 1.0f, -10000, -9800, 0, 0},
      {"far right", {1e6f, 0, 0}, 1.0f, -10000, -9800, 990, 1000},
      {"far left", {-1e6f, 0, 0}, 1.0f, -10000, -9800, -1000, -990},
      {"near right", {10, 0, 0}, 1.0f, -2000, -7, 100, 900},
  };
  for (const auto& c : cases) {
    sounds.PlayHit(c.position, c.volume, 44100);
    const sound::DirectSound3DBuffer* voice = nullptr;
    for (int v = 0; v < 4; ++v)
      if (Of(S::Bang, v).status != 0) voice = sounds.PositionedVoice(S::Bang, v);
    ASSERT_NE(voice, nullptr) << c.name;
    if (c.position.x == 0 && c.position.z == 0) {
      EXPECT_EQ(voice->Attenuation(), 1.0f) << c.name;
      EXPECT_EQ(voice->Pan(), 0.0f) << c.name;
    }
    for (int v = 0; v < 4; ++v) {
      Controls got = Of(S::Bang, v);
      if (got.status == 0) continue;
      EXPECT_GE(got.volume, c.minVolume) << c.name;
      EXPECT_LE(got.volume, c.maxVolume) << c.name;
      EXPECT_GE(got.pan, c.minPan) << c.name;
      EXPECT_LE(got.pan, c.maxPan) << c.name;
      // What comes out: the far side is attenuated by |pan| hundredths of a decibel.
      auto out = Capture(400);
      int left = soundtest::Peak(out, 0), right = soundtest::Peak(out, 1);
      if (got.volume == -10000) {
        EXPECT_EQ(left + right, 0) << c.name;
      } else if (got.pan > 0) {
        EXPECT_NEAR(left, right * std::pow(10.0, -got.pan / 2000.0), 2.0) << c.name;
      }
      dx9::dsb_Stop(sounds.Buffer(S::Bang, v)->Ptr());
    }
  }
}

TEST_F(SoundEffects, PlayHitTakesTheFourVoicesInTurn) {
  WriteAllSounds();
  sounds.Init(0);
  for (int hit = 0; hit < 5; ++hit) sounds.PlayHit({0, 0, 0}, 0.7f, 40000 + hit * 1000);
  std::int32_t expected[] = {44000, 41000, 42000, 43000};  // the fifth restarted the first
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(Of(S::Bang, v).frequency, expected[v]) << v;
    EXPECT_EQ(Of(S::Bang, v).status, dx9::DSBSTATUS_PLAYING) << v;
  }
}

TEST_F(SoundEffects, DoorLoopsUntilItsCountdownEndsWithTheDoorStop) {
  WriteAllSounds();
  sounds.Init(0);
  sounds.StartDoor(25, 3);  // centre (30, 0, 0): on the right
  EXPECT_EQ(Of(S::Door, 0).status, dx9::DSBSTATUS_PLAYING | dx9::DSBSTATUS_LOOPING);
  EXPECT_GT(Of(S::Door, 0).pan, 0);
  sounds.StartDoor(10, 1);  // voice 0 is busy: voice 1
  EXPECT_NE(Of(S::Door, 1).status, 0u);

  Steps(5);
  EXPECT_EQ(Of(S::DoorStop).status, 0u) << "the stop sound waits for 20 steps left";
  Steps(1);
  EXPECT_EQ(Of(S::DoorStop).status, dx9::DSBSTATUS_PLAYING);
  EXPECT_GT(Of(S::DoorStop).pan, 0) << "placed at the door's centre";
  Steps(18);
  EXPECT_NE(Of(S::Door, 0).status, 0u);
  Steps(1);
  EXPECT_EQ(Of(S::Door, 0).status, 0u);

  Capture(10000);  // the stop sound plays out
  sounds.StartDoor(100, 2);
  sounds.StopDoorSounds();
  for (int v = 0; v < 4; ++v) EXPECT_EQ(Of(S::Door, v).status, 0u) << v;
  Steps(100);
  EXPECT_EQ(Of(S::DoorStop).status, 0u) << "stopped doors have no countdown left";
}

TEST_F(SoundEffects, PlayBombAlternatesVoicesWithinReachAfterItsCooldown) {
  WriteAllSounds();
  sounds.Init(0);
  sounds.PlayBomb({0, 0, 101});  // out of reach
  EXPECT_EQ(Of(S::Bomb, 0).status, 0u);
  sounds.PlayBomb({0, 0, 100});
  EXPECT_EQ(Of(S::Bomb, 0).status, dx9::DSBSTATUS_PLAYING);
  EXPECT_EQ(Of(S::Bomb, 0).frequency, 10853);  // 11000 - 0.737 * 200
  sounds.PlayBomb({0, 0, 0});
  EXPECT_EQ(Of(S::Bomb, 1).status, 0u) << "cooling down";
  Steps(20);
  sounds.PlayBomb({0, 0, 0});
  EXPECT_EQ(Of(S::Bomb, 1).status, dx9::DSBSTATUS_PLAYING);
}

TEST_F(SoundEffects, MissingFilesAndFreedSoundsStaySilentAndHarmless) {
  soundtest::WriteFile(dir.SoundPath("step.WAV"), soundtest::WaveFile(soundtest::Sine(4410, 50)));
  auto everything = [&] {
    sounds.PlayHit({1, 0, 0}, 0.7f, 44100);
    sounds.PlayButtonFail();
    sounds.PlayStart();
    sounds.StartDoor(30, 1);
    sounds.StartDoor(30, 99);  // not a moving sector: the voice plays where it last was
    sounds.PlayBomb({0, 0, 0});
    sounds.PlayButtonOn();
    sounds.PlayW1();
    sounds.PlayMed();
    Steps(30);
    sounds.StopDoorSounds();
  };
  everything();  // before Init: no device, no buffers
  sounds.Init(0);
  EXPECT_NE(sounds.DeviceHandle(), 0u);
  EXPECT_EQ(sounds.Buffer(S::Door), nullptr);
  EXPECT_NE(sounds.Buffer(S::Step), nullptr) << "found whatever the letter case";
  everything();
  EXPECT_EQ(soundtest::Peak(Capture(1000), 0), 0);

  std::uint32_t step = sounds.Buffer(S::Step)->Ptr();
  std::uint32_t device = sounds.DeviceHandle();
  sounds.Free();
  std::uint32_t status = 0;
  EXPECT_EQ(dx9::dsb_GetStatus(step, &status), dx9::DSERR_INVALIDPARAM) << "released";
  EXPECT_EQ(sounds.DeviceHandle(), 0u);
  EXPECT_TRUE(dx9::ds_CaptureForTests(device, 10).empty()) << "device released";
  everything();
  sounds.PlayStep(1.0f);
  sounds.Free();
}

}  // namespace
