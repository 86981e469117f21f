// What the items and the buttons share in drawing their models: the models' vertex
// declaration, the states and shaders of the main pass, the vertex-shader registers of one
// model in the main pass and of one model in the shadow pass.
#pragma once
#include <array>

#include "dx9_vb/d3d9_types.h"
#include "dx9_vb/d3dx_math.h"
#include "render/wrappers.h"

namespace entities {

// Position float3 at 0, normal float3 at 12, texture coordinate float2 at 24, end marker.
std::array<dx9::D3DVERTEXELEMENT9, 4> ModelVertexElements();

// The main pass of models: depth on with writes, no blending, counter-clockwise culling, the
// declaration and the two shaders.
void BeginModelPass(const render::Ref<render::Direct3DVertexDeclaration>& declaration,
                    const render::Ref<render::Direct3DVertexShader9>& vertexShader,
                    const render::Ref<render::Direct3DPixelShader9>& pixelShader);

// Fills render::VSConstants c0-c9 and c12-c15 for a model placed by world whose origin is at
// pos: world-view-projection, world, the sun's direction and the eye relative to pos in the
// model's own space, world-light-projection. c10 and c11 keep the map's colours.
void FillObjectConstants(const dx9::Matrix& world, const dx9::Vec3& pos);
// Stores transpose(world x light view x light projection) in four registers.
void StoreLightTransform(dx9::Vec4* registers, const dx9::Matrix& world);

}  // namespace entities
