// SDL2 audio output of a sound device. SDL does not fall back by itself when no device opens:
// the caller then keeps the device silent, and standard error gets one line saying so.
#include "dx9_vb/sound_output.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdio>

namespace dx9::sound {

namespace {

// alsa-lib reports each step of a failed device lookup on standard error (nine lines where
// there is no sound card); the one line of Open says what matters.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::unique_ptr<SdlOutput> Silent() {
  std::fputs("tarvel: no sound device; running silently\n", stderr);
  return nullptr;
}

}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::Open(std::shared_ptr<Mixer> mixer) {
  snd_lib_error_set_handler(&QuietAlsa);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silent();
  std::unique_ptr<SdlOutput> output(new SdlOutput(std::move(mixer)));
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlOutput::Callback;
  want.userdata = output.get();
  SDL_AudioSpec have{};
  output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (output->device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Silent();
  }
  SDL_PauseAudioDevice(output->device_, 0);
  return output;
}

SdlOutput::~SdlOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::Callback(void* self, unsigned char* stream, int length) {
  auto* output = static_cast<SdlOutput*>(self);
  output->mixer_->Mix(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

}  // namespace dx9::sound
