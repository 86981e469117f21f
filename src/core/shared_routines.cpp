// The application's random sequence and the value constructors.
#include "core/shared_routines.h"

#include <cmath>

namespace core {

namespace {
double RandomSeed = 0.0;
}

double NextRandom() {
  RandomSeed = RandomSeed * 1.314 + 1.737;
  if (RandomSeed > 983732.3456) RandomSeed = RandomSeed * 0.3141;
  return RandomSeed - std::floor(RandomSeed);
}

void ResetRandomSeed() {
  RandomSeed = 0.0;
}

dx9::Vec3 MakeVec3(float x, float y, float z) {
  return dx9::Vec3{x, y, z};
}

dx9::Vec4 MakeVec4(float a, float b, float c, float d) {
  return dx9::Vec4{a, b, c, d};
}

dx9::D3DVERTEXELEMENT9 VertexElement(std::uint16_t stream, std::uint16_t offset, std::uint8_t type,
                                     std::uint8_t method, std::uint8_t usage,
                                     std::uint8_t usageIndex) {
  return dx9::D3DVERTEXELEMENT9{stream, offset, type, method, usage, usageIndex};
}

dx9::D3DVERTEXELEMENT9 VertexElementEnd() {
  return dx9::D3DVERTEXELEMENT9{0xFF, 0, dx9::D3DDECLTYPE_UNUSED, 0, 0, 0};
}

}  // namespace core
