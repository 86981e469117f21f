// Wrapper over one sound buffer handle of dx9_vb (a voice): play, stop, the controls and the
// sample data. Writing Ptr releases the held handle; destruction releases it too.
#pragma once
#include <cstdint>

namespace sound {

class DirectSoundBuffer8 {
 public:
  DirectSoundBuffer8() = default;
  explicit DirectSoundBuffer8(std::uint32_t handle) : ptr_(handle) {}
  ~DirectSoundBuffer8();
  DirectSoundBuffer8(const DirectSoundBuffer8&) = delete;
  DirectSoundBuffer8& operator=(const DirectSoundBuffer8&) = delete;

  void Play();
  void PlayLooping();
  void StopPlaying();
  std::uint32_t Ptr() const { return ptr_; }
  void SetPtr(std::uint32_t handle);
  void SetVolume(std::int32_t hundredthsOfDecibel);
  void SetPan(std::int32_t pan);
  void SetFrequency(std::int32_t samplesPerSecond);
  void SetCurrentPosition(std::int32_t byteOffset);
  bool SetData(std::int32_t offset, std::int32_t size, const void* source);
  bool GetData(std::int32_t offset, std::int32_t size, void* target);

 private:
  std::uint32_t ptr_ = 0;
};

}  // namespace sound
