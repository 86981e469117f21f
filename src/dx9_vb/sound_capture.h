// Test back end of the sound devices: a device created while capture is on opens no audio
// device and mixes only when a test asks, so that its output can be read exactly.
#pragma once
#include <cstdint>
#include <vector>

#include "dx9_vb/sound_mixer.h"

namespace dx9 {

// Devices created from now on capture (true) or play through SDL audio (false, the default).
void ds_SetCaptureForTests(bool on);
// Mixes the next `frames` frames of a capture device: interleaved left/right 16-bit samples at
// sound::kOutputRate. Empty for an unknown handle or a device that plays through SDL.
std::vector<std::int16_t> ds_CaptureForTests(std::uint32_t ds, int frames);

}  // namespace dx9
