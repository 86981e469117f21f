// The per-model registers of the main and the shadow pass.
#include "entities/object_constants.h"

#include "core/player_view.h"
#include "core/shared_routines.h"
#include "render/device_setup.h"
#include "world/modWorld.h"

namespace entities {

namespace {

// v turned into the model's space: the transpose of world as a normal transform.
void ToObjectSpace(dx9::Vec4& reg, const dx9::Vec3& v, const dx9::Matrix& worldT) {
  dx9::Vec3 out;
  dx9::Vec3TransformNormal(out, v, worldT);
  reg.x = out.x, reg.y = out.y, reg.z = out.z;
}

}  // namespace

std::array<dx9::D3DVERTEXELEMENT9, 4> ModelVertexElements() {
  return {
      core::VertexElement(0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0),
      core::VertexElement(0, 12, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_NORMAL, 0),
      core::VertexElement(0, 24, dx9::D3DDECLTYPE_FLOAT2, 0, dx9::D3DDECLUSAGE_TEXCOORD, 0),
      core::VertexElementEnd(),
  };
}

void BeginModelPass(const render::Ref<render::Direct3DVertexDeclaration>& declaration,
                    const render::Ref<render::Direct3DVertexShader9>& vertexShader,
                    const render::Ref<render::Direct3DPixelShader9>& pixelShader) {
  const auto& device = render::Device;
  device->SetRenderState(dx9::D3DRS_ZENABLE, 1);
  device->SetRenderState(dx9::D3DRS_ZWRITEENABLE, 1);
  device->SetRenderState(dx9::D3DRS_ALPHABLENDENABLE, 0);
  device->SetRenderState(dx9::D3DRS_CULLMODE, dx9::D3DCULL_CCW);
  device->SetVertexDeclaration(declaration);
  device->SetVertexShader(vertexShader);
  device->SetPixelShader(pixelShader);
}

void StoreLightTransform(dx9::Vec4* registers, const dx9::Matrix& world) {
  dx9::Matrix toLight, lightClip;
  dx9::MatrixMultiply(toLight, world, render::LightViewMatrix);
  dx9::MatrixMultiply(lightClip, toLight, render::LightProjMatrix);
  render::StoreTransposed(registers, lightClip);
}

void FillObjectConstants(const dx9::Matrix& world, const dx9::Vec3& pos) {
  auto& c = render::VSConstants;
  dx9::Matrix toView, clip, worldT;
  dx9::MatrixMultiply(toView, world, render::ViewMatrix);
  dx9::MatrixMultiply(clip, toView, render::ProjMatrix);
  render::StoreTransposed(&c[0], clip);
  render::StoreTransposed(&c[4], world);
  dx9::MatrixTranspose(worldT, world);
  ToObjectSpace(c[8], world::SunPosition, worldT);
  dx9::Vec3 eye;
  dx9::Vec3Subtract(eye, core::PlayerPos, pos);
  ToObjectSpace(c[9], eye, worldT);
  StoreLightTransform(&c[12], world);
}

}  // namespace entities
