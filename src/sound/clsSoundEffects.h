// The sound effects: the fixed set of sound files loaded at start into buffers of the sound
// device, their positioned voices, and the operations the world calls to play them (a shot's
// hit, a failed button press, a landing, the arrival at the start, the moving sectors' doors).
// Positioned sounds are heard from the player's eye (`PlayerPos`, `LookDir`); door sounds sit
// at the centres of their moving sectors (`Doors`).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "platform/types.h"
#include "sound/DirectSound3DBuffer.h"
#include "sound/DirectSound8.h"
#include "sound/DirectSoundBuffer8.h"

namespace sound {

class clsSoundEffects {
 public:
  // The sounds in the order they are loaded and freed.
  enum SoundId {
    Door,
    Bang,
    Bomb,
    DoorStop,
    ButtonOn,
    ButtonFail,
    Step,
    W1,
    W3,
    WR1,
    WR2,
    Med,
    Damage,
    SoundCount
  };

  // Every positioned voice exists from the start, attached to nothing until Init.
  clsSoundEffects();
  clsSoundEffects(const clsSoundEffects&) = delete;
  clsSoundEffects& operator=(const clsSoundEffects&) = delete;

  // Opens the sound device for the window and loads every sound of the table, in table order.
  void Init(platform::HWND window);
  // One 5 ms step: the door voices' countdowns, then the step and bomb cool-downs.
  void Update();
  // Plays the next of the four hit voices at the position, volume 0..1 and frequency given.
  void PlayHit(const dx9::Vec3& position, float volume, std::int32_t frequency);
  void PlayButtonFail();
  // A landing of strength 0..1; ignored while the step cool-down of 40 steps runs.
  void PlayStep(float strength);
  void PlayStart();
  // Starts a looping door voice at the moving sector for `duration` steps, ending with the door
  // stop sound 20 steps before it stops.
  void StartDoor(std::int32_t duration, int sector);
  void StopDoorSounds();
  // Plays the next bomb voice at the position when the bomb cool-down is over and the source
  // lies within 100 units of the listener.
  void PlayBomb(const dx9::Vec3& position);
  void PlayButtonOn();
  void PlayW1();
  void PlayW3();
  void PlayWR2();
  void PlayMed();
  void PlayDamage();
  // Stops and releases every voice and buffer in table order, then the sound device.
  void Free();

  // The buffer behind a sound's voice, or null when the sound did not load.
  const DirectSoundBuffer8* Buffer(SoundId id, int voice = 0) const;
  const DirectSound3DBuffer* PositionedVoice(SoundId id, int voice) const;
  std::uint32_t DeviceHandle() const { return device_.Ptr(); }

 private:
  struct Sound {
    std::vector<std::shared_ptr<DirectSoundBuffer8>> buffers;
    std::vector<std::unique_ptr<DirectSound3DBuffer>> voices;
  };

  void Load(SoundId id);
  // Replaces the sound's positioned voices by new ones on its buffers (none when freed).
  void ResetVoices(SoundId id);
  void PlaySingle(SoundId id);
  DirectSound3DBuffer& Voice(SoundId id, int voice) { return *sounds_[id].voices[voice]; }
  void PlaceAt(DirectSound3DBuffer& voice, const dx9::Vec3& source);
  // Places a door voice at the centre of its moving sector; nothing for an index not in Doors.
  void PlaceAtDoor(DirectSound3DBuffer& voice, int sector);

  DirectSound8 device_;  // declared first: released after every buffer
  std::array<Sound, SoundCount> sounds_;
  std::array<std::int32_t, 4> doorCountdown_{};
  std::array<int, 4> doorSector_{};
  int nextHit_ = 0;
  int nextBomb_ = 0;
  std::int32_t stepCooldown_ = 0;
  std::int32_t bombCooldown_ = 0;
};

}  // namespace sound
