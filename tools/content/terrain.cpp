// Terrain source keys (world units, x to the east, z to the north):
//   noise seed <s> amplitude <a> period <p>   rolling hills everywhere but level areas
//   rim <west|east|south|north> <width> <height>   hills rising toward that edge
//   flat <x0> <z0> <x1> <z1> <height> <feather>     a level area, blended over feather units
//   ramp <x0> <z0> <x1> <z1> <north|south|east|west> <from> <to> <feather>   a straight slope
//                                         rising toward the given side
//   mask <path> size <n> seed <s> slope <k> high <h>   ground mask: white (the second ground
//                                         texture, rock) where the ground is steeper than k
//                                         (horizontal part of the normal) or above h, black
//                                         (the first, grass) elsewhere; pixel row 0 lies at
//                                         z = 0 and column 0 at x = 0
#include "terrain.h"

#include <algorithm>
#include <cmath>

#include "image.h"
#include "noise.h"

namespace content {
namespace {

constexpr float kExtent = kTerrainSamples * kTerrainCell;

float Smooth01(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Distance from (x, z) to the rectangle, 0 inside.
float OutsideBy(float x, float z, float x0, float z0, float x1, float z1) {
  float dx = std::max({x0 - x, 0.0f, x - x1}), dz = std::max({z0 - z, 0.0f, z - z1});
  return std::sqrt(dx * dx + dz * dz);
}

class HeightFunction {
 public:
  explicit HeightFunction(const std::vector<Line>& src) : src_(src) {}

  float At(float x, float z) const {
    float h = 0.0f;
    for (const Line& l : src_) {
      if (l[0] == "noise") {
        float n = Fbm(x / kExtent, z / kExtent, static_cast<int>(l.Option("period", 4)), 5,
                      static_cast<uint32_t>(l.Option("seed", 1)));
        h += static_cast<float>(l.Option("amplitude", 0)) * n;
      } else if (l[0] == "rim") {
        h += Rim(l, x, z);
      } else if (l[0] == "flat") {
        float w = 1.0f - Smooth01(OutsideBy(x, z, N(l, 1), N(l, 2), N(l, 3), N(l, 4)) / N(l, 6));
        h += (N(l, 5) - h) * w;
      } else if (l[0] == "ramp") {
        h = Ramp(l, x, z, h);
      }
    }
    return std::clamp(h, 0.0f, kTerrainTop);
  }

 private:
  static float N(const Line& l, size_t i) { return static_cast<float>(l.Number(i)); }

  static float Rim(const Line& l, float x, float z) {
    const std::string& edge = l[1];
    float d = edge == "west"    ? x
              : edge == "east"  ? kExtent - x
              : edge == "south" ? z
              : edge == "north" ? kExtent - z
                                : (l.Fail("unknown edge '" + edge + "'"), 0.0f);
    return N(l, 3) * Smooth01(1.0f - d / N(l, 2));
  }

  static float Ramp(const Line& l, float x, float z, float h) {
    float x0 = N(l, 1), z0 = N(l, 2), x1 = N(l, 3), z1 = N(l, 4);
    const std::string& dir = l[5];
    float from = N(l, 6), to = N(l, 7), feather = N(l, 8);
    float t, side;  // position along the slope (0..1), distance outside its sides
    if (dir == "north" || dir == "south") {
      t = (z - z0) / (z1 - z0);
      side = std::max({x0 - x, 0.0f, x - x1});
    } else if (dir == "east" || dir == "west") {
      t = (x - x0) / (x1 - x0);
      side = std::max({z0 - z, 0.0f, z - z1});
    } else {
      l.Fail("unknown direction '" + dir + "'");
    }
    if (dir == "south" || dir == "west") t = 1.0f - t;
    if (t < 0.0f || t > 1.0f) return h;
    float w = 1.0f - Smooth01(side / feather);
    return h + (from + (to - from) * t - h) * w;
  }

  const std::vector<Line>& src_;
};

const Line& Find(const std::vector<Line>& src, const std::string& key) {
  for (const Line& l : src)
    if (l[0] == key) return l;
  throw SourceError("terrain source: no '" + key + "' line");
}

// The terrain as the landscape builds it: vertex (i, j) is the mean of the four samples
// around it; heights and cell normals are read the same way the landscape answers them.
class SampledTerrain {
 public:
  explicit SampledTerrain(const std::vector<uint8_t>& s) : y_(129 * 129) {
    auto S = [&](int r, int c) { return static_cast<float>(s[r * kTerrainSamples + c]); };
    for (int i = 0; i <= 128; ++i)
      for (int j = 0; j <= 128; ++j) {
        int ra = std::clamp(i - 1, 0, 127), rb = std::min(i, 127);
        int ca = std::clamp(j - 1, 0, 127), cb = std::min(j, 127);
        y_[i * 129 + j] = kTerrainTop * (S(ra, cb) + S(ra, ca) + S(rb, cb) + S(rb, ca)) / 1020.0f;
      }
  }
  float Y(int i, int j) const { return y_[i * 129 + j]; }
  float HeightAt(float x, float z) const {
    float u = x / kTerrainCell, v = z / kTerrainCell;
    int iu = std::clamp(static_cast<int>(u), 0, 127), iv = std::clamp(static_cast<int>(v), 0, 127);
    float fu = u - iu, fv = v - iv;
    return (1 - fu) * (1 - fv) * Y(iv, iu) + (1 - fv) * fu * Y(iv, iu + 1) +
           fv * (1 - fu) * Y(iv + 1, iu) + fv * fu * Y(iv + 1, iu + 1);
  }
  // Horizontal part of the cell's plane normal.
  float SlopeAt(float x, float z) const {
    int iu = std::clamp(static_cast<int>(x / kTerrainCell), 0, 127);
    int iv = std::clamp(static_cast<int>(z / kTerrainCell), 0, 127);
    float ax = kTerrainCell, ay = Y(iv, iu + 1) - Y(iv + 1, iu), az = -kTerrainCell;
    float bx = -kTerrainCell, by = Y(iv, iu) - Y(iv + 1, iu + 1), bz = -kTerrainCell;
    float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    return std::sqrt(nx * nx + nz * nz) / len;
  }

 private:
  std::vector<float> y_;
};

Image GroundMask(const Line& l, const SampledTerrain& t) {
  int size = static_cast<int>(l.Option("size", 256));
  if (size < 16 || size > 2048) l.Fail("mask size out of range");
  uint32_t seed = static_cast<uint32_t>(l.Option("seed", 1));
  float slope = static_cast<float>(l.Option("slope", 0.5)),
        high = static_cast<float>(l.Option("high", 25));
  Image mask(size, size, 1);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float u = (px + 0.5f) / size, v = (py + 0.5f) / size;
      float x = u * kExtent, z = v * kExtent;
      float jitter = 0.25f * (Fbm(u, v, 16, 4, seed) - 0.5f);
      float steep = Smooth01((t.SlopeAt(x, z) + jitter - slope + 0.2f) / 0.2f);
      float tall = Smooth01((t.HeightAt(x, z) + jitter * 20.0f - high + 3.0f) / 6.0f);
      mask.at(px, py, 0) = std::max(steep, tall);
    }
  return mask;
}

}  // namespace

std::vector<uint8_t> SampleTerrain(const std::vector<Line>& source) {
  HeightFunction height(source);
  std::vector<uint8_t> bytes(kTerrainSamples * kTerrainSamples);
  for (int r = 0; r < kTerrainSamples; ++r)
    for (int c = 0; c < kTerrainSamples; ++c) {
      // Sample (r, c) feeds the four vertices around the cell centre (2c + 1, 2r + 1).
      float h = height.At(c * kTerrainCell + 1.0f, r * kTerrainCell + 1.0f);
      bytes[r * kTerrainSamples + c] =
          static_cast<uint8_t>(std::lround(std::clamp(h / kTerrainTop, 0.0f, 1.0f) * 255.0f));
    }
  return bytes;
}

void MakeTerrain(const std::vector<Line>& source, const std::string& heightPath,
                 const std::string& outDir) {
  std::vector<uint8_t> samples = SampleTerrain(source);
  WriteFileBytes(heightPath, samples);
  const Line& mask = Find(source, "mask");
  WriteFileBytes(outDir + "/" + mask[1],
                 EncodeImage(GroundMask(mask, SampledTerrain(samples)), mask[1]));
}

}  // namespace content
