// Deterministic, tileable noise for the generated pictures: every function wraps at its
// period (in lattice cells), so a picture made from it tiles without seams.
#pragma once
#include <cstdint>

namespace content {

// A well-mixed 32-bit hash of a lattice point.
uint32_t Hash(int x, int y, uint32_t seed);
// Hash scaled to [0, 1).
float Random01(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1] at (x, y) in lattice units, wrapping every periodX cells
// along x and periodY cells along y.
float ValueNoise(float x, float y, int periodX, int periodY, uint32_t seed);
// Fractal sum of `octaves` layers of ValueNoise (each twice as fine, half as strong),
// normalised to [0, 1]. u and v are picture coordinates in [0, 1).
float Fbm(float u, float v, int period, int octaves, uint32_t seed);

// Cellular noise over a wrapping grid of `period` x `period` cells with one jittered
// feature point each: distances (in cells) to the nearest and second-nearest points and a
// random value of the nearest point's cell.
struct Cell {
  float f1, f2, id;
};
Cell Cellular(float u, float v, int period, float jitter, uint32_t seed);

// Small deterministic generator for sample streams (xorshift32).
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  uint32_t Next();
  float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  float Signed() { return Uniform() * 2.0f - 1.0f; }

 private:
  uint32_t state_;
};

}  // namespace content
