// Direct3D 9 structures and numbers as the system passes them to dx9_vb.
#pragma once
#include <cstdint>

namespace dx9 {

// The 8-byte vertex-declaration element.
struct D3DVERTEXELEMENT9 {
  std::uint16_t Stream;
  std::uint16_t Offset;
  std::uint8_t Type;
  std::uint8_t Method;
  std::uint8_t Usage;
  std::uint8_t UsageIndex;
};
static_assert(sizeof(D3DVERTEXELEMENT9) == 8);

inline constexpr std::uint8_t D3DDECLTYPE_UNUSED = 17;

}  // namespace dx9
