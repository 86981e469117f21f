// Wrapper over the sound device handle of dx9_vb: cooperative level and the creation and
// duplication of buffers. Writing Ptr releases the held handle; destruction releases it too.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/types.h"
#include "sound/DirectSoundBuffer8.h"

namespace sound {

class DirectSound8 {
 public:
  DirectSound8() = default;
  ~DirectSound8();
  DirectSound8(const DirectSound8&) = delete;
  DirectSound8& operator=(const DirectSound8&) = delete;

  std::uint32_t Ptr() const { return ptr_; }
  void SetPtr(std::uint32_t handle);
  void SetCooperativeLevel(platform::HWND window, std::int32_t level);
  // A new buffer; null when the library gives no handle.
  std::shared_ptr<DirectSoundBuffer8> CreateSoundBuffer(std::int32_t channels,
                                                        std::int32_t bitsPerSample,
                                                        std::int32_t samplesPerSecond,
                                                        std::int32_t bytes, std::uint32_t flags);
  // A second voice sharing the buffer's sample data; null when the library gives no handle.
  std::shared_ptr<DirectSoundBuffer8> DuplicateSoundBuffer(const DirectSoundBuffer8& buffer);

 private:
  std::uint32_t ptr_ = 0;
};

}  // namespace sound
