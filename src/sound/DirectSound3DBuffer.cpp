// The positioned voice: distance attenuation sqrt(R / (R + |d|^2)), a pan that grows with
// distance toward the listener's side, and their mix into the buffer's volume and pan.
#include "sound/DirectSound3DBuffer.h"

#include <algorithm>
#include <cmath>

namespace sound {

DirectSound3DBuffer::~DirectSound3DBuffer() {
  StopPlaying();
  buffer_.reset();
}

void DirectSound3DBuffer::Play() {
  if (!buffer_) return;
  buffer_->SetCurrentPosition(0);
  buffer_->Play();
}

void DirectSound3DBuffer::PlayLoop() {
  if (!buffer_) return;
  buffer_->SetCurrentPosition(0);
  buffer_->PlayLooping();
}

void DirectSound3DBuffer::StopPlaying() {
  if (buffer_) buffer_->StopPlaying();
}

void DirectSound3DBuffer::SetFreq(std::int32_t samplesPerSecond) {
  if (buffer_) buffer_->SetFrequency(samplesPerSecond);
}

void DirectSound3DBuffer::SetVol(float value) {
  volume_ = std::clamp(value, 0.0f, 1.0f);
  ApplyMix();
}

void DirectSound3DBuffer::Attach(std::shared_ptr<DirectSoundBuffer8> buffer,
                                 float rolloffDistance) {
  buffer_ = std::move(buffer);
  rolloff_ = rolloffDistance;
}

void DirectSound3DBuffer::SetPosition(const dx9::Vec3& source, const dx9::Vec3& listener,
                                      const dx9::Vec3& look, const dx9::Vec3& up) {
  dx9::Vec3 d;
  dx9::Vec3Subtract(d, source, listener);
  attenuation_ = std::sqrt(rolloff_ / (rolloff_ + dx9::Vec3LengthSq(d)));
  dx9::Vec3 side;
  dx9::Vec3Cross(side, up, look);
  dx9::Vec3 direction;
  dx9::Vec3Normalize(direction, d);
  pan_ = (1.0f - attenuation_) * dx9::Vec3Dot(side, direction);
  ApplyMix();
}

void DirectSound3DBuffer::ApplyMix() {
  if (!buffer_) return;
  // Halves round to even (lrint in the default rounding mode).
  double level = static_cast<double>(attenuation_) * volume_ * 9999.0 + 1.0;
  buffer_->SetVolume(static_cast<std::int32_t>(std::lrint(1085.0 * std::log(level) - 10000.0)));
  buffer_->SetPan(static_cast<std::int32_t>(std::lrint(pan_ * 1000.0)));
}

}  // namespace sound
