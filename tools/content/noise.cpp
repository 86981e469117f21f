// Hash-based value noise, fractal sums and cellular noise.
#include "noise.h"

#include <cmath>

namespace content {
namespace {

int Wrap(int i, int period) {
  int m = i % period;
  return m < 0 ? m + period : m;
}

float Fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9e3779b1u;
  h ^= static_cast<uint32_t>(x) * 0x85ebca6bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xc2b2ae35u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

float Random01(int x, int y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float ValueNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = Fade(x - fx), ty = Fade(y - fy);
  int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
  int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
  float a = Random01(x0, y0, seed), b = Random01(x1, y0, seed);
  float c = Random01(x0, y1, seed), d = Random01(x1, y1, seed);
  float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0.0f, weight = 1.0f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    int p = period << o;
    sum += weight * ValueNoise(u * static_cast<float>(p), v * static_cast<float>(p), p, p,
                               seed + static_cast<uint32_t>(o) * 1013u);
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

Cell Cellular(float u, float v, int period, float jitter, uint32_t seed) {
  float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  Cell best{1e9f, 1e9f, 0.0f};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int gx = cx + dx, gy = cy + dy;
      int wx = Wrap(gx, period), wy = Wrap(gy, period);
      float px = static_cast<float>(gx) + 0.5f + jitter * (Random01(wx, wy, seed) - 0.5f);
      float py = static_cast<float>(gy) + 0.5f + jitter * (Random01(wx, wy, seed + 1) - 0.5f);
      float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
      if (d < best.f1) {
        best.f2 = best.f1;
        best.f1 = d;
        best.id = Random01(wx, wy, seed + 2);
      } else if (d < best.f2) {
        best.f2 = d;
      }
    }
  return best;
}

uint32_t Rng::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

}  // namespace content
