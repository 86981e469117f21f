// The mixer behind one sound device: the voices (one per buffer handle), their sample data
// (shared by duplicates) and controls, and the mix of all playing voices into interleaved
// stereo 16-bit output. Calls come from the user-interface thread, Mix from the audio thread;
// one mutex guards the voices, held for at most one short mix chunk at a time.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace dx9::sound {

// Every device mixes at this rate (SDL converts to the hardware's).
inline constexpr int kOutputRate = 44100;

// Sample data and format of a buffer; duplicates share one.
struct SampleData {
  std::vector<std::uint8_t> bytes;
  int channels = 1;
  int rate = 22050;
  std::int64_t Frames() const { return static_cast<std::int64_t>(bytes.size()) / (2 * channels); }
};

class Mixer {
 public:
  Mixer();

  // Adds the voice `id` on new zeroed data; false when the format is not 1 or 2 channels of
  // 16-bit samples, the rate or the size is out of range, or the id is taken.
  bool Create(std::uint32_t id, int channels, int bitsPerSample, int rate, int bytes,
              std::uint32_t caps);
  // Adds the voice `id` sharing the data, controls and caps of `original`, stopped at 0.
  bool Duplicate(std::uint32_t original, std::uint32_t id);
  void Remove(std::uint32_t id);

  // DirectSound results: 0 on success, a negative code on failure.
  std::int32_t Play(std::uint32_t id, std::uint32_t flags);
  std::int32_t Stop(std::uint32_t id);
  std::int32_t SetVolume(std::uint32_t id, std::int32_t volume);
  std::int32_t SetPan(std::uint32_t id, std::int32_t pan);
  std::int32_t SetFrequency(std::uint32_t id, std::int32_t frequency);
  std::int32_t SetCurrentPosition(std::uint32_t id, std::int32_t byteOffset);
  std::int32_t GetVolume(std::uint32_t id, std::int32_t* out);
  std::int32_t GetPan(std::uint32_t id, std::int32_t* out);
  std::int32_t GetFrequency(std::uint32_t id, std::int32_t* out);
  std::int32_t GetCurrentPosition(std::uint32_t id, std::int32_t* out);
  std::int32_t GetStatus(std::uint32_t id, std::uint32_t* out);
  // Non-zero when the range lies inside the data and was copied.
  std::int32_t SetData(std::uint32_t id, std::int32_t offset, std::int32_t bytes,
                       const void* source);
  std::int32_t GetData(std::uint32_t id, std::int32_t offset, std::int32_t bytes, void* target);

  // Writes `frames` stereo frames of the mix at kOutputRate, advancing the playing voices.
  void Mix(std::int16_t* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<SampleData> data;
    std::uint32_t caps = 0;
    std::int32_t volume = 0;
    std::int32_t pan = 0;
    std::int32_t frequency = 0;
    bool playing = false;
    bool looping = false;
    std::uint64_t cursor = 0;  // frames, 32 bits of fraction
  };

  Voice* Find(std::uint32_t id);
  // Runs `change` on the voice under the lock when its caps include `control` (0: none needed).
  template <typename Change>
  std::int32_t Control(std::uint32_t id, std::uint32_t control, Change change);
  void MixChunk(std::int16_t* out, int frames);

  std::mutex mutex_;
  std::map<std::uint32_t, Voice> voices_;
  std::vector<float> accumulator_;
};

}  // namespace dx9::sound
