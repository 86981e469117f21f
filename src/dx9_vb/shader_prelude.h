// The shader file format: a shader file (".vsh.shader", ".psh.shader") holds the body of one
// GLSL 3.30 core shader stage. The graphics layer puts a fixed prelude before it; the file
// itself has no #version line and declares none of the names below.
//
// Vertex shader prelude (ShaderPrelude(ShaderStage::Vertex)):
//
//   #version 330 core
//   layout(location = 0) in vec4 POSITION;
//   layout(location = 1) in vec4 NORMAL;
//   layout(location = 2) in vec4 TANGENT;
//   layout(location = 3) in vec4 BINORMAL;
//   layout(location = 4) in vec4 COLOR0;
//   layout(location = 5) in vec4 COLOR1;
//   layout(location = 6) in vec4 TEXCOORD0;
//   ...                                       (one line per index)
//   layout(location = 13) in vec4 TEXCOORD7;
//   uniform vec4 vs_c[256];
//   #define c vs_c
//   invariant gl_Position;
//   #line 1
//
// Pixel shader prelude (ShaderPrelude(ShaderStage::Pixel)):
//
//   #version 330 core
//   uniform vec4 ps_c[32];
//   #define c ps_c
//   uniform sampler2D s0;
//   uniform sampler2D s1;
//   uniform sampler2D s2;
//   uniform sampler2D s3;
//   layout(location = 0) out vec4 oC0;
//   #line 1
//
// What the names mean:
// - Attributes carry the vertex declaration's elements by usage and usage index: POSITION,
//   NORMAL, TANGENT, BINORMAL (usage index 0), COLOR0..COLOR1, TEXCOORD0..TEXCOORD7. Every
//   attribute is a vec4; components the element does not supply read as Direct3D gives them
//   (x, y, z from a FLOAT3, w = 1; a FLOAT2 texture coordinate reads (u, v, 0, 1)). An attribute
//   that the bound declaration lacks reads (0, 0, 0, 1).
// - c[n] is constant register cn: c0..c255 in the vertex stage, c0..c31 in the pixel stage,
//   exactly as dev_SetVertexShaderConstantF and dev_SetPixelShaderConstantF write them. A matrix
//   uploaded transposed (as the system does) is used as
//     vec4 p = vec4(dot(v, c[0]), dot(v, c[1]), dot(v, c[2]), dot(v, c[3]));
//   The identifier c is reserved for this in both stages.
// - s0..s3 sample the textures of stages 0..3 with that stage's sampler states. An R32F texture
//   samples as (r, 1, 1, 1), an X8R8G8B8 texture with alpha 1, an empty stage as (0, 0, 0, 1).
// - The vertex shader writes gl_Position in Direct3D's clip space (depth 0..w, y up) and passes
//   its own varyings (out in the vertex stage, in with the same name in the pixel stage); the
//   pixel shader writes oC0 (and may discard).
// - Texture coordinates follow Direct3D: v = 0 is the top row of a picture or render target.
// - Line numbers in the info log count from the first line of the file.
//
// A shader file is checked at build time with the tool shader_check (tools/), which compiles
// prelude + file with glslangValidator; see tarvel_check_shaders in cmake/shaders.cmake.
#pragma once
#include <string>

namespace dx9 {

enum class ShaderStage { Vertex, Pixel };

// The prelude text above, ending with "#line 1\n".
std::string ShaderPrelude(ShaderStage stage);

// Attribute location of a declaration usage and usage index, -1 when the prelude has none.
int AttributeLocation(unsigned usage, unsigned usageIndex);

inline constexpr int kVertexConstantRegisters = 256;
inline constexpr int kPixelConstantRegisters = 32;
inline constexpr int kSamplerStages = 4;

}  // namespace dx9
