// The audio device behind a sound device: SDL2's default audio driver, opened for interleaved
// stereo 16-bit output at the mixer's rate, its callback pulling the mix on SDL's audio thread.
#pragma once
#include <memory>

#include "dx9_vb/sound_mixer.h"

namespace dx9::sound {

class SdlOutput {
 public:
  // Opens the default output device and starts it; nullptr when there is none (silence).
  static std::unique_ptr<SdlOutput> Open(std::shared_ptr<Mixer> mixer);
  ~SdlOutput();
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

 private:
  SdlOutput(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}
  static void Callback(void* self, unsigned char* stream, int length);

  std::shared_ptr<Mixer> mixer_;
  unsigned device_ = 0;
};

}  // namespace dx9::sound
