// Figures of the sound mixer: the time to mix one SDL callback (1024 frames) with every voice
// of the sound set playing (goal: within the 23220 us the callback covers, and far below it),
// and the longest a control call on the user-interface thread waits while the audio thread
// mixes callbacks at ten times SDL's pace (goal < 1 ms).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "dx9_vb/sound_mixer.h"
#include "report/report.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kVoices = 20;  // the sound set has 20 buffers
constexpr int kCallbackFrames = 1024;

const bench::Figure kMix{"mix_1024_frames_20_voices_us", "us", bench::AtMost(23220), ""};
const bench::Figure kWait{"control_call_worst_wait_us", "us", bench::AtMost(1000), ""};

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// The worst wait of a control call over many calls while the audio thread mixes.
double WorstControlWait(dx9::sound::Mixer& mixer) {
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<std::int16_t> buffer(2 * kCallbackFrames);
    // SDL's pace, ten times faster: one callback's mix, then a pause.
    while (!stop) {
      mixer.Mix(buffer.data(), kCallbackFrames);
      std::this_thread::sleep_for(std::chrono::microseconds(2300));
    }
  });
  double worst = 0;
  for (int i = 0; i < 50000; ++i) {
    auto t0 = Clock::now();
    mixer.SetVolume(1 + i % kVoices, -(i % 5000));
    worst = std::max(worst, Microseconds(Clock::now() - t0));
  }
  stop = true;
  audio.join();
  return worst;
}

}  // namespace

int main() {
  bench::Announce({kMix, kWait});
  dx9::sound::Mixer mixer;
  std::vector<std::int16_t> tone(44100);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<std::int16_t>((i % 100) * 300);
  for (std::uint32_t id = 1; id <= kVoices; ++id) {
    mixer.Create(id, 1, 16, 22050, static_cast<int>(tone.size() * 2), 0xE0);
    mixer.SetData(id, 0, static_cast<int>(tone.size() * 2), tone.data());
    mixer.SetFrequency(id, 8000 + 1500 * static_cast<int>(id));
    mixer.SetPan(id, static_cast<int>(id) * 400 - 4000);
    mixer.Play(id, 1);
  }

  std::vector<std::int16_t> out(2 * kCallbackFrames);
  bench::Report(kMix, bench::MedianOf(bench::kRounds, [&] {
                  const int callbacks = 300;
                  auto start = Clock::now();
                  for (int i = 0; i < callbacks; ++i) mixer.Mix(out.data(), kCallbackFrames);
                  return Microseconds(Clock::now() - start) / callbacks;
                }));
  bench::Report(kWait, bench::MedianOf(bench::kRounds, [&] { return WorstControlWait(mixer); }));
  return 0;
}
