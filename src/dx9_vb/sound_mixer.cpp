// The voices of one sound device and their mix: DirectSound's volume and pan laws, frequency by
// linear-interpolating resampling, looping and one-shot play.
#include "dx9_vb/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dx9_vb/sound.h"

namespace dx9::sound {

namespace {

// Longest stretch mixed under the lock: bounds how long a control call can wait.
constexpr int kChunkFrames = 256;

// Gain of an attenuation in hundredths of a decibel; the minimum is silence.
float Gain(std::int32_t hundredthsOfDecibel) {
  if (hundredthsOfDecibel <= DSBVOLUME_MIN) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

std::int16_t Sample(const SampleData& data, std::int64_t frame, int channel) {
  const std::uint8_t* p = data.bytes.data() + (frame * data.channels + channel) * 2;
  return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

bool RangeInside(std::int32_t offset, std::int32_t bytes, std::size_t size) {
  return offset >= 0 && bytes >= 0 &&
         static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(bytes) <= size;
}

}  // namespace

Mixer::Mixer() : accumulator_(2 * kChunkFrames) {}

bool Mixer::Create(std::uint32_t id, int channels, int bitsPerSample, int rate, int bytes,
                   std::uint32_t caps) {
  if ((channels != 1 && channels != 2) || bitsPerSample != 16) return false;
  if (rate < DSBFREQUENCY_MIN || rate > DSBFREQUENCY_MAX) return false;
  if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX) return false;
  auto data = std::make_shared<SampleData>();
  data->bytes.assign(static_cast<std::size_t>(bytes), 0);
  data->channels = channels;
  data->rate = rate;
  std::lock_guard lock(mutex_);
  Voice voice;
  voice.data = std::move(data);
  voice.caps = caps;
  voice.frequency = rate;
  return voices_.emplace(id, std::move(voice)).second;
}

bool Mixer::Duplicate(std::uint32_t original, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  Voice* from = Find(original);
  if (from == nullptr) return false;
  Voice copy = *from;
  copy.playing = false;
  copy.looping = false;
  copy.cursor = 0;
  return voices_.emplace(id, std::move(copy)).second;
}

void Mixer::Remove(std::uint32_t id) {
  std::shared_ptr<SampleData> last;  // freed outside the lock
  std::lock_guard lock(mutex_);
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  last = std::move(it->second.data);
  voices_.erase(it);
}

Mixer::Voice* Mixer::Find(std::uint32_t id) {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

template <typename Change>
std::int32_t Mixer::Control(std::uint32_t id, std::uint32_t control, Change change) {
  std::lock_guard lock(mutex_);
  Voice* voice = Find(id);
  if (voice == nullptr) return DSERR_INVALIDPARAM;
  if ((voice->caps & control) != control) return DSERR_CONTROLUNAVAIL;
  return change(*voice);
}

std::int32_t Mixer::Play(std::uint32_t id, std::uint32_t flags) {
  return Control(id, 0, [flags](Voice& v) {
    v.playing = true;
    v.looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
  });
}

std::int32_t Mixer::Stop(std::uint32_t id) {
  return Control(id, 0, [](Voice& v) {
    v.playing = false;
    return DS_OK;
  });
}

std::int32_t Mixer::SetVolume(std::uint32_t id, std::int32_t volume) {
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  return Control(id, DSBCAPS_CTRLVOLUME, [volume](Voice& v) {
    v.volume = volume;
    return DS_OK;
  });
}

std::int32_t Mixer::SetPan(std::uint32_t id, std::int32_t pan) {
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  return Control(id, DSBCAPS_CTRLPAN, [pan](Voice& v) {
    v.pan = pan;
    return DS_OK;
  });
}

std::int32_t Mixer::SetFrequency(std::uint32_t id, std::int32_t frequency) {
  if (frequency != DSBFREQUENCY_ORIGINAL &&
      (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
    return DSERR_INVALIDPARAM;
  return Control(id, DSBCAPS_CTRLFREQUENCY, [frequency](Voice& v) {
    v.frequency = frequency == DSBFREQUENCY_ORIGINAL ? v.data->rate : frequency;
    return DS_OK;
  });
}

std::int32_t Mixer::SetCurrentPosition(std::uint32_t id, std::int32_t byteOffset) {
  return Control(id, 0, [byteOffset](Voice& v) {
    if (byteOffset < 0 || static_cast<std::size_t>(byteOffset) >= v.data->bytes.size())
      return DSERR_INVALIDPARAM;
    v.cursor = static_cast<std::uint64_t>(byteOffset / (2 * v.data->channels)) << 32;
    return DS_OK;
  });
}

std::int32_t Mixer::GetVolume(std::uint32_t id, std::int32_t* out) {
  return Control(id, 0, [out](Voice& v) {
    *out = v.volume;
    return DS_OK;
  });
}

std::int32_t Mixer::GetPan(std::uint32_t id, std::int32_t* out) {
  return Control(id, 0, [out](Voice& v) {
    *out = v.pan;
    return DS_OK;
  });
}

std::int32_t Mixer::GetFrequency(std::uint32_t id, std::int32_t* out) {
  return Control(id, 0, [out](Voice& v) {
    *out = v.frequency;
    return DS_OK;
  });
}

std::int32_t Mixer::GetCurrentPosition(std::uint32_t id, std::int32_t* out) {
  return Control(id, 0, [out](Voice& v) {
    *out = static_cast<std::int32_t>((v.cursor >> 32) * 2 * v.data->channels);
    return DS_OK;
  });
}

std::int32_t Mixer::GetStatus(std::uint32_t id, std::uint32_t* out) {
  return Control(id, 0, [out](Voice& v) {
    *out = (v.playing ? DSBSTATUS_PLAYING : 0) | (v.playing && v.looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
  });
}

std::int32_t Mixer::SetData(std::uint32_t id, std::int32_t offset, std::int32_t bytes,
                            const void* source) {
  std::int32_t result = Control(id, 0, [=](Voice& v) {
    if (!RangeInside(offset, bytes, v.data->bytes.size()) || (bytes > 0 && source == nullptr))
      return DSERR_INVALIDPARAM;
    if (bytes > 0) std::memcpy(v.data->bytes.data() + offset, source, bytes);
    return DS_OK;
  });
  return result == DS_OK ? 1 : 0;
}

std::int32_t Mixer::GetData(std::uint32_t id, std::int32_t offset, std::int32_t bytes,
                            void* target) {
  std::int32_t result = Control(id, 0, [=](Voice& v) {
    if (!RangeInside(offset, bytes, v.data->bytes.size()) || (bytes > 0 && target == nullptr))
      return DSERR_INVALIDPARAM;
    if (bytes > 0) std::memcpy(target, v.data->bytes.data() + offset, bytes);
    return DS_OK;
  });
  return result == DS_OK ? 1 : 0;
}

void Mixer::Mix(std::int16_t* out, int frames) {
  while (frames > 0) {
    int n = std::min(frames, kChunkFrames);
    MixChunk(out, n);
    out += 2 * n;
    frames -= n;
  }
}

void Mixer::MixChunk(std::int16_t* out, int frames) {
  std::fill(accumulator_.begin(), accumulator_.begin() + 2 * frames, 0.0f);
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, v] : voices_) {
      if (!v.playing) continue;
      const SampleData& data = *v.data;
      const std::int64_t length = data.Frames();
      if (length == 0) {
        v.playing = false;
        continue;
      }
      // DirectSound's pan law: the far side is attenuated by |pan| hundredths of a decibel.
      const float gain = Gain(v.volume);
      const float left = gain * (v.pan > 0 ? Gain(-v.pan) : 1.0f);
      const float right = gain * (v.pan < 0 ? Gain(v.pan) : 1.0f);
      const std::uint64_t step =
          (static_cast<std::uint64_t>(v.frequency) << 32) / static_cast<std::uint64_t>(kOutputRate);
      const std::uint64_t end = static_cast<std::uint64_t>(length) << 32;
      for (int i = 0; i < frames; ++i) {
        const std::int64_t frame = static_cast<std::int64_t>(v.cursor >> 32);
        const float t = static_cast<float>(v.cursor & 0xFFFFFFFFu) / 4294967296.0f;
        const std::int64_t next = frame + 1 < length ? frame + 1 : (v.looping ? 0 : -1);
        for (int c = 0; c < 2; ++c) {
          const int channel = data.channels == 2 ? c : 0;
          const float s0 = Sample(data, frame, channel);
          const float s1 = next >= 0 ? Sample(data, next, channel) : 0.0f;
          accumulator_[2 * i + c] += (s0 + (s1 - s0) * t) * (c == 0 ? left : right);
        }
        v.cursor += step;
        if (v.cursor >= end) {
          if (!v.looping) {
            v.playing = false;
            v.cursor = 0;
            break;
          }
          v.cursor %= end;
        }
      }
    }
  }
  for (int i = 0; i < 2 * frames; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(std::lround(accumulator_[i]), -32768L, 32767L));
}

}  // namespace dx9::sound
