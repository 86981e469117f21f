// The sound effects: the sound table, loading in table order, and the play operations.
#include "sound/clsSoundEffects.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/player_view.h"
#include "core/shared_routines.h"
#include "dx9_vb/sound.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "sound/sound_file.h"
#include "world/modWorld.h"

namespace sound {

namespace {

constexpr std::uint32_t F = dx9::DSBCAPS_CTRLFREQUENCY;
constexpr std::uint32_t P = dx9::DSBCAPS_CTRLPAN;
constexpr std::uint32_t V = dx9::DSBCAPS_CTRLVOLUME;

// One row of the sound table. Positioned sounds (rolloff above 0) get one positioned voice per
// buffer; voice i then starts at frequency + i * frequencyStep (when frequency is set) and at
// voiceVolume (when set). bufferVolume is set on the single buffer of other sounds.
struct SoundEntry {
  const char* file;
  std::int32_t rate;
  std::uint32_t controls;
  int voices;
  float rolloff;
  std::optional<std::int32_t> frequency;
  std::int32_t frequencyStep;
  std::optional<float> voiceVolume;
  std::optional<std::int32_t> bufferVolume;
};

constexpr SoundEntry kSounds[clsSoundEffects::SoundCount] = {
    {"Door.wav", 11025, F | P | V, 4, 50.0f, 8000, 200, 0.55f, {}},
    {"Bang.wav", 44100, F | P | V, 4, 150.0f, {}, 0, {}, {}},
    {"Bomb.wav", 22050, F | P | V, 2, 15.0f, {}, 0, 1.0f, {}},
    {"DoorStop.wav", 44100, F | P | V, 1, 50.0f, 44100, 0, 0.6f, {}},
    {"ButtonOn.wav", 22050, V, 1, 0.0f, {}, 0, {}, {}},
    {"ButtonFail.wav", 22050, V, 1, 0.0f, {}, 0, {}, {}},
    {"Step.wav", 44100, F | V, 1, 0.0f, {}, 0, {}, {}},
    {"w1.wav", 22050, V, 1, 0.0f, {}, 0, {}, -1100},
    {"w3.wav", 14000, V, 1, 0.0f, {}, 0, {}, 0},
    {"wR1.wav", 22050, V, 1, 0.0f, {}, 0, {}, {}},
    {"wR2.wav", 16000, V, 1, 0.0f, {}, 0, {}, {}},
    {"Med.wav", 22050, V, 1, 0.0f, {}, 0, {}, -1000},
    {"Damage.wav", 36000, V, 1, 0.0f, {}, 0, {}, -700},
};

constexpr int kDoorVoices = 4;
constexpr std::int32_t kDoorStopCountdown = 20;
constexpr std::int32_t kStepCooldown = 40;
constexpr std::int32_t kBombCooldown = 20;
constexpr float kBombReachSq = 10000.0f;
const dx9::Vec3 kUp{0.0f, 1.0f, 0.0f};

// Nearest integer, halves to even.
std::int32_t Nearest(double x) {
  return static_cast<std::int32_t>(std::lrint(x));
}

}  // namespace

clsSoundEffects::clsSoundEffects() {
  for (int id = 0; id < SoundCount; ++id) ResetVoices(static_cast<SoundId>(id));
}

void clsSoundEffects::ResetVoices(SoundId id) {
  const SoundEntry& entry = kSounds[id];
  Sound& sound = sounds_[id];
  if (entry.rolloff <= 0.0f) return;
  sound.voices.resize(entry.voices);
  for (int i = 0; i < entry.voices; ++i) {
    // The old voice, destroyed here, stops its buffer and drops it.
    sound.voices[i] = std::make_unique<DirectSound3DBuffer>();
    sound.voices[i]->Attach(i < static_cast<int>(sound.buffers.size()) ? sound.buffers[i] : nullptr,
                            entry.rolloff);
  }
}

void clsSoundEffects::Init(platform::HWND window) {
  std::uint32_t handle = 0;
  dx9::ds_Create(&handle);
  device_.SetPtr(handle);
  device_.SetCooperativeLevel(window, dx9::DSSCL_NORMAL);
  for (int id = 0; id < SoundCount; ++id) Load(static_cast<SoundId>(id));
}

void clsSoundEffects::Load(SoundId id) {
  const SoundEntry& entry = kSounds[id];
  Sound& sound = sounds_[id];
  // Steps run in the table's order; a sound that fails to read or create stays empty.
  auto data =
      ReadSoundFile(platform::ResolveAppPath(std::string("\\3DEngine\\Sound\\") + entry.file));
  if (data) {
    auto first = device_.CreateSoundBuffer(1, 16, entry.rate,
                                           static_cast<std::int32_t>(data->size()), entry.controls);
    if (first) {
      first->SetData(0, static_cast<std::int32_t>(data->size()), data->data());
      sound.buffers.push_back(first);
      for (int i = 1; i < entry.voices; ++i) {
        if (auto copy = device_.DuplicateSoundBuffer(*first)) sound.buffers.push_back(copy);
      }
    }
  }
  if (entry.rolloff > 0.0f) {
    ResetVoices(id);
    for (int i = 0; i < entry.voices; ++i) {
      if (entry.frequency) Voice(id, i).SetFreq(*entry.frequency + i * entry.frequencyStep);
      if (entry.voiceVolume) Voice(id, i).SetVol(*entry.voiceVolume);
    }
  } else if (entry.bufferVolume && !sound.buffers.empty()) {
    sound.buffers[0]->SetVolume(*entry.bufferVolume);
  }
}

void clsSoundEffects::PlaceAt(DirectSound3DBuffer& voice, const dx9::Vec3& source) {
  voice.SetPosition(source, core::PlayerPos, core::LookDir, kUp);
}

void clsSoundEffects::PlaceAtDoor(DirectSound3DBuffer& voice, int sector) {
  if (sector < 1 || sector > world::DoorCount || sector >= static_cast<int>(world::Doors.size()))
    return;
  PlaceAt(voice, world::Doors[sector].centre);
}

void clsSoundEffects::Update() {
  for (int i = 0; i < kDoorVoices; ++i) {
    std::int32_t& c = doorCountdown_[i];
    if (c == kDoorStopCountdown) {
      c = kDoorStopCountdown - 1;
      PlaceAtDoor(Voice(Door, i), doorSector_[i]);
      PlaceAtDoor(Voice(DoorStop, 0), doorSector_[i]);
      Voice(DoorStop, 0).Play();
    } else if (c > 1) {
      c = c - 1;
      PlaceAtDoor(Voice(Door, i), doorSector_[i]);
    } else if (c == 1) {
      Voice(Door, i).StopPlaying();
      c = 0;
    }
  }
  if (stepCooldown_ > 0) stepCooldown_--;
  if (bombCooldown_ > 0) bombCooldown_--;
}

void clsSoundEffects::PlayHit(const dx9::Vec3& position, float volume, std::int32_t frequency) {
  DirectSound3DBuffer& voice = Voice(Bang, nextHit_);
  voice.SetVol(volume);
  voice.SetFreq(frequency);
  PlaceAt(voice, position);
  voice.Play();
  nextHit_ = (nextHit_ + 1) % 4;
}

void clsSoundEffects::PlaySingle(SoundId id) {
  if (sounds_[id].buffers.empty()) return;
  DirectSoundBuffer8& buffer = *sounds_[id].buffers[0];
  buffer.StopPlaying();
  buffer.SetCurrentPosition(0);
  buffer.Play();
}

void clsSoundEffects::PlayButtonFail() {
  PlaySingle(ButtonFail);
}

void clsSoundEffects::PlayStep(float strength) {
  if (stepCooldown_ > 0) return;
  DirectSoundBuffer8* buffer =
      sounds_[Step].buffers.empty() ? nullptr : sounds_[Step].buffers[0].get();
  if (buffer) {
    buffer->StopPlaying();
    buffer->SetVolume(Nearest((strength - 1.0) * 2500.0));
    buffer->SetCurrentPosition(0);
  }
  double r = core::NextRandom();
  if (buffer) {
    buffer->SetFrequency(Nearest(44100.0 - r * 5000.0));
    buffer->Play();
  }
  stepCooldown_ = kStepCooldown;
}

void clsSoundEffects::PlayStart() {
  PlaySingle(WR1);
}

void clsSoundEffects::StartDoor(std::int32_t duration, int sector) {
  int i = 0;
  while (i < kDoorVoices - 1 && doorCountdown_[i] != 0) ++i;
  doorCountdown_[i] = duration;
  doorSector_[i] = sector;
  PlaceAtDoor(Voice(Door, i), sector);
  Voice(Door, i).PlayLoop();
}

void clsSoundEffects::StopDoorSounds() {
  for (int i = 0; i < kDoorVoices; ++i) {
    Voice(Door, i).StopPlaying();
    doorCountdown_[i] = 0;
  }
}

void clsSoundEffects::PlayBomb(const dx9::Vec3& position) {
  if (bombCooldown_ != 0) return;
  dx9::Vec3 d;
  dx9::Vec3Subtract(d, position, core::PlayerPos);
  if (dx9::Vec3LengthSq(d) > kBombReachSq) return;
  DirectSound3DBuffer& voice = Voice(Bomb, nextBomb_);
  voice.SetFreq(Nearest(11000.0 - core::NextRandom() * 200.0));
  PlaceAt(voice, position);
  voice.Play();
  nextBomb_ = 1 - nextBomb_;
  bombCooldown_ = kBombCooldown;
}

void clsSoundEffects::PlayButtonOn() {
  PlaySingle(ButtonOn);
}

void clsSoundEffects::PlayW1() {
  PlaySingle(W1);
}

void clsSoundEffects::PlayW3() {
  PlaySingle(W3);
}

void clsSoundEffects::PlayWR2() {
  PlaySingle(WR2);
}

void clsSoundEffects::PlayMed() {
  PlaySingle(Med);
}

void clsSoundEffects::PlayDamage() {
  PlaySingle(Damage);
}

void clsSoundEffects::Free() {
  for (int id = 0; id < SoundCount; ++id) {
    Sound& sound = sounds_[id];
    for (auto& buffer : sound.buffers) buffer->StopPlaying();
    sound.buffers.clear();
    ResetVoices(static_cast<SoundId>(id));  // the old voices drop the last references
  }
  device_.SetPtr(0);
}

const DirectSoundBuffer8* clsSoundEffects::Buffer(SoundId id, int voice) const {
  const auto& buffers = sounds_[id].buffers;
  return voice >= 0 && voice < static_cast<int>(buffers.size()) ? buffers[voice].get() : nullptr;
}

const DirectSound3DBuffer* clsSoundEffects::PositionedVoice(SoundId id, int voice) const {
  const auto& voices = sounds_[id].voices;
  return voice >= 0 && voice < static_cast<int>(voices.size()) ? voices[voice].get() : nullptr;
}

}  // namespace sound
