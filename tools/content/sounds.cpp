// Synthesising the sound source into the sound effects' WAV files. The source:
//   sound <path> rate <hz> length <seconds> [gain <peak 0..1>] [loop <crossfade seconds>]
//     tone <f0> <f1> <amplitude> [decay <1/s>] [attack <s>] [start <s>]
//          [wave sine|square|saw|triangle] [vibrato <depth 0..1> <hz>]
//     noise <amplitude> [decay <1/s>] [attack <s>] [start <s>] [lowpass <hz>] [highpass <hz>]
//     seed <n>
//   end
// A tone glides exponentially from f0 to f1 over the rest of the sound. A looping sound is
// made longer by the crossfade and its tail is blended into its start, so it repeats without
// a click; other sounds fade out over their last 5 ms.
#include "sounds.h"

#include <algorithm>
#include <cmath>

#include "bytes.h"
#include "noise.h"

namespace content {
namespace {

constexpr double kTwoPi = 6.283185307179586;

std::string Word(const Line& l, const std::string& key, const std::string& fallback) {
  for (size_t i = 0; i + 1 < l.size(); ++i)
    if (l[i] == key) return l[i + 1];
  return fallback;
}

double Envelope(const Line& l, double t) {
  double start = l.Option("start", 0), attack = l.Option("attack", 0.002);
  double decay = l.Option("decay", 0);
  double local = t - start;
  if (local < 0) return 0;
  if (local < attack) return local / attack;
  return std::exp(-decay * (local - attack));
}

double Wave(const std::string& shape, double phase) {  // phase in cycles
  double f = phase - std::floor(phase);
  if (shape == "square") return f < 0.5 ? 1.0 : -1.0;
  if (shape == "saw") return 2.0 * f - 1.0;
  if (shape == "triangle") return 1.0 - 4.0 * std::abs(f - 0.5);
  return std::sin(kTwoPi * f);
}

void AddTone(const Line& l, std::vector<double>& out, int rate, double length) {
  double f0 = l.Number(1), f1 = l.Number(2), amp = l.Number(3);
  if (f0 <= 0 || f1 <= 0) l.Fail("frequencies must be positive");
  std::string shape = Word(l, "wave", "sine");
  double vibDepth = 0, vibRate = 0;
  for (size_t i = 0; i + 2 < l.size(); ++i)
    if (l[i] == "vibrato") vibDepth = l.Number(i + 1), vibRate = l.Number(i + 2);
  double start = l.Option("start", 0), span = std::max(length - start, 1e-3), phase = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = static_cast<double>(n) / rate;
    double along = std::clamp((t - start) / span, 0.0, 1.0);
    double f = f0 * std::pow(f1 / f0, along) * (1.0 + vibDepth * std::sin(kTwoPi * vibRate * t));
    out[n] += amp * Envelope(l, t) * Wave(shape, phase);
    phase += f / rate;
  }
}

// One-pole filter coefficient for a cut-off frequency.
double Pole(double hz, int rate) {
  return 1.0 - std::exp(-kTwoPi * hz / rate);
}

void AddNoise(const Line& l, std::vector<double>& out, int rate, uint32_t seed) {
  double amp = l.Number(1);
  double low = l.Option("lowpass", 0), high = l.Option("highpass", 0);
  Rng rng(seed);
  double lp = 0, hp = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    double x = rng.Signed();
    if (low > 0) x = lp += Pole(low, rate) * (x - lp);
    if (high > 0) {
      hp += Pole(high, rate) * (x - hp);
      x -= hp;
    }
    out[n] += amp * Envelope(l, static_cast<double>(n) / rate) * x;
  }
}

std::vector<int16_t> Render(const Line& head, const std::vector<const Line*>& layers) {
  int rate = head.Integer(3, 4000, 96000);
  double length = head.Option("length", 0.5), loop = head.Option("loop", 0);
  double gain = head.Option("gain", 0.8);
  if (length <= 0 || length > 10 || loop < 0 || loop >= length) head.Fail("bad length or loop");
  size_t body = static_cast<size_t>(std::lround(length * rate));
  size_t fade = static_cast<size_t>(std::lround(loop * rate));
  std::vector<double> mix(body + fade, 0.0);
  uint32_t seed = 1;
  for (const Line* l : layers) {
    const std::string& kind = (*l)[0];
    if (kind == "tone")
      AddTone(*l, mix, rate, length);
    else if (kind == "noise")
      AddNoise(*l, mix, rate, seed++ * 7919u);
    else if (kind == "seed")
      seed = static_cast<uint32_t>(l->Integer(1, 1, 1 << 30));
    else
      l->Fail("unknown sound layer '" + kind + "'");
  }
  if (fade > 0) {
    for (size_t i = 0; i < fade; ++i) {
      double w = static_cast<double>(i) / fade;
      mix[i] = mix[i] * w + mix[body + i] * (1.0 - w);
    }
  } else {
    size_t tail = std::min(body, static_cast<size_t>(rate / 200));
    for (size_t i = 0; i < tail; ++i) mix[body - 1 - i] *= static_cast<double>(i) / tail;
  }
  mix.resize(body);
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  if (peak == 0) head.Fail("the sound is silent");
  std::vector<int16_t> samples(body);
  for (size_t i = 0; i < body; ++i)
    samples[i] = static_cast<int16_t>(std::lround(mix[i] / peak * gain * 32767.0));
  return samples;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  auto data = static_cast<uint32_t>(samples.size() * 2);
  ByteWriter w;
  w.Text("RIFF");
  w.U32(36 + data);
  w.Text("WAVEfmt ");
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(1);  // mono
  w.U32(static_cast<uint32_t>(rate));
  w.U32(static_cast<uint32_t>(rate) * 2);
  w.U16(2);
  w.U16(16);
  w.Text("data");
  w.U32(data);
  for (int16_t s : samples) w.I16(s);
  return w.bytes();
}

void MakeSounds(const std::vector<Line>& source, const std::string& outDir) {
  for (size_t i = 0; i < source.size(); ++i) {
    const Line& head = source[i];
    if (head[0] != "sound" || head[2] != "rate") head.Fail("expected 'sound <path> rate <hz>'");
    std::vector<const Line*> layers;
    for (++i; i < source.size() && source[i][0] != "end"; ++i) layers.push_back(&source[i]);
    if (i == source.size()) head.Fail("sound without 'end'");
    WriteFileBytes(outDir + "/" + head[1],
                   EncodeWav(Render(head, layers), head.Integer(3, 4000, 96000)));
  }
}

}  // namespace content
