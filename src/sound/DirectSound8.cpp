// The sound device wrapper: each operation is one dx9_vb call on the held handle.
#include "sound/DirectSound8.h"

#include "dx9_vb/sound.h"

namespace sound {

namespace {
std::shared_ptr<DirectSoundBuffer8> BufferOrNull(std::uint32_t handle) {
  return handle == 0 ? nullptr : std::make_shared<DirectSoundBuffer8>(handle);
}
}  // namespace

DirectSound8::~DirectSound8() {
  SetPtr(0);
}

void DirectSound8::SetPtr(std::uint32_t handle) {
  if (ptr_ != 0) dx9::ds_Release(ptr_);
  ptr_ = handle;
}

void DirectSound8::SetCooperativeLevel(platform::HWND window, std::int32_t level) {
  dx9::ds_SetCooperativeLevel(ptr_, window, level);
}

std::shared_ptr<DirectSoundBuffer8> DirectSound8::CreateSoundBuffer(std::int32_t channels,
                                                                    std::int32_t bitsPerSample,
                                                                    std::int32_t samplesPerSecond,
                                                                    std::int32_t bytes,
                                                                    std::uint32_t flags) {
  std::uint32_t handle = 0;
  dx9::ds_CreateSoundBuffer(ptr_, channels, bitsPerSample, samplesPerSecond, bytes, flags, &handle);
  return BufferOrNull(handle);
}

std::shared_ptr<DirectSoundBuffer8> DirectSound8::DuplicateSoundBuffer(
    const DirectSoundBuffer8& buffer) {
  std::uint32_t handle = 0;
  dx9::ds_DuplicateSoundBuffer(ptr_, buffer.Ptr(), &handle);
  return BufferOrNull(handle);
}

}  // namespace sound
