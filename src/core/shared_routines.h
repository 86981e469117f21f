// The small routines of modMain that many modules share, kept below them all: the
// application's random sequence and constructors for vectors, colours and vertex-declaration
// elements. modMain's start-up procedure Main is app's (app/modMain.h).
#pragma once
#include <cstdint>

#include "dx9_vb/d3d9_types.h"
#include "dx9_vb/d3dx_math.h"

namespace core {

// The next value of the application's fixed sequence, in [0, 1).
double NextRandom();
// Restarts the sequence (tests; the program never reseeds).
void ResetRandomSeed();

dx9::Vec3 MakeVec3(float x, float y, float z);
dx9::Vec4 MakeVec4(float a, float b, float c, float d);
dx9::D3DVERTEXELEMENT9 VertexElement(std::uint16_t stream, std::uint16_t offset, std::uint8_t type,
                                     std::uint8_t method, std::uint8_t usage,
                                     std::uint8_t usageIndex);
dx9::D3DVERTEXELEMENT9 VertexElementEnd();

}  // namespace core
