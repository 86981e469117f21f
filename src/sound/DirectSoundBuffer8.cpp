// The sound buffer wrapper: each operation is one dx9_vb call on the held handle.
#include "sound/DirectSoundBuffer8.h"

#include "dx9_vb/sound.h"

namespace sound {

DirectSoundBuffer8::~DirectSoundBuffer8() {
  SetPtr(0);
}

void DirectSoundBuffer8::SetPtr(std::uint32_t handle) {
  if (ptr_ != 0) dx9::dsb_Release(ptr_);
  ptr_ = handle;
}

void DirectSoundBuffer8::Play() {
  dx9::dsb_Play(ptr_, 0);
}

void DirectSoundBuffer8::PlayLooping() {
  dx9::dsb_Play(ptr_, dx9::DSBPLAY_LOOPING);
}

void DirectSoundBuffer8::StopPlaying() {
  dx9::dsb_Stop(ptr_);
}

void DirectSoundBuffer8::SetVolume(std::int32_t hundredthsOfDecibel) {
  dx9::dsb_SetVolume(ptr_, hundredthsOfDecibel);
}

void DirectSoundBuffer8::SetPan(std::int32_t pan) {
  dx9::dsb_SetPan(ptr_, pan);
}

void DirectSoundBuffer8::SetFrequency(std::int32_t samplesPerSecond) {
  dx9::dsb_SetFrequency(ptr_, samplesPerSecond);
}

void DirectSoundBuffer8::SetCurrentPosition(std::int32_t byteOffset) {
  dx9::dsb_SetCurrentPosition(ptr_, byteOffset);
}

bool DirectSoundBuffer8::SetData(std::int32_t offset, std::int32_t size, const void* source) {
  return dx9::dsb_SetData(ptr_, offset, size, source) != 0;
}

bool DirectSoundBuffer8::GetData(std::int32_t offset, std::int32_t size, void* target) {
  return dx9::dsb_GetData(ptr_, offset, size, target) != 0;
}

}  // namespace sound
