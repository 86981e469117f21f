// A positioned voice: a software panner over one sound buffer that turns the source's place
// relative to the listener into a volume and a stereo pan.
#pragma once
#include <memory>

#include "dx9_vb/d3dx_math.h"
#include "sound/DirectSoundBuffer8.h"

namespace sound {

class DirectSound3DBuffer {
 public:
  DirectSound3DBuffer() = default;
  // Stops the buffer and drops it.
  ~DirectSound3DBuffer();
  DirectSound3DBuffer(const DirectSound3DBuffer&) = delete;
  DirectSound3DBuffer& operator=(const DirectSound3DBuffer&) = delete;

  void Play();
  void PlayLoop();
  void StopPlaying();
  void SetFreq(std::int32_t samplesPerSecond);
  // volume = the value clamped to [0, 1], then ApplyMix.
  void SetVol(float value);
  void Attach(std::shared_ptr<DirectSoundBuffer8> buffer, float rolloffDistance);
  void SetPosition(const dx9::Vec3& source, const dx9::Vec3& listener, const dx9::Vec3& look,
                   const dx9::Vec3& up);
  void ApplyMix();

  float Attenuation() const { return attenuation_; }
  float Pan() const { return pan_; }

 private:
  std::shared_ptr<DirectSoundBuffer8> buffer_;
  float volume_ = 1.0f;
  float rolloff_ = 0.0f;
  float attenuation_ = 1.0f;
  float pan_ = 0.0f;
};

}  // namespace sound
