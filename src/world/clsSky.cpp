// The sky domes.
#include "world/clsSky.h"

#include <cmath>

#include "core/player_view.h"
#include "core/shared_routines.h"
#include "platform/paths.h"
#include "render/device_setup.h"

namespace world {

using namespace dx9;
using render::Device;

clsSky::clsSky() {
  if (!Device) return;
  Vec3 dome[kVertices];
  dome[0] = Vec3{0, 1, 0};
  const float s = 6.283185959f / kRimVertices;
  for (int k = 1; k < kVertices; ++k) dome[k] = Vec3{std::sin(k * s), -0.001f, -std::cos(k * s)};
  dome[kVertices - 1] = dome[1];
  VertexBuffer = Device->CreateVertexBuffer(sizeof dome, 0, 0x42, D3DPOOL_MANAGED);
  if (VertexBuffer) VertexBuffer->SetData(0, sizeof dome, dome, 0);
  const D3DVERTEXELEMENT9 elements[] = {
      core::VertexElement(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION,
                          0),
      core::VertexElementEnd()};
  SkyDeclaration = Device->CreateVertexDeclaration(elements);
  SkyVS = Device->CreateVertexShader(
      platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Sky.vsh.shader"));
  SkyPS = Device->CreatePixelShader(
      platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Sky.psh.shader"));
}

clsSky::~clsSky() {
  SkyVS = nullptr;
  SkyPS = nullptr;
  SkyDeclaration = nullptr;
  VertexBuffer = nullptr;
}

void clsSky::Draw(const Vec3&, const render::Ref<render::Direct3DTexture9>& upTexture,
                  const render::Ref<render::Direct3DTexture9>& downTexture,
                  const render::Ref<render::Direct3DTexture9>&) {
  if (!Device) return;
  Matrix R, M;
  MatrixLookAtLH(R, Vec3{0, 0, 0}, core::LookDir, core::UpDir);
  MatrixMultiply(M, R, render::ProjMatrix);
  render::StoreTransposed(&render::VSConstants[0], M);
  Device->SetVertexShaderConstantF(0, &render::VSConstants[0].x, 4);
  // The domes lie on the far plane (their shader puts them there) and are drawn where the
  // depth buffer is still clear, without writing it.
  Device->SetRenderState(D3DRS_ZENABLE, 1);
  Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  Device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Device->SetVertexDeclaration(SkyDeclaration);
  Device->SetStreamSource(0, VertexBuffer, 0, Stride);
  Device->SetVertexShader(SkyVS);
  Device->SetPixelShader(SkyPS);
  // The pictures' rows run from the apex to the horizon: the filter must not wrap from the
  // horizon row round to the apex row (a band of the zenith colour along the horizon).
  Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  Device->SetTexture(0, upTexture);
  Device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, kRimVertices);

  Matrix mirror, down;
  MatrixScaling(mirror, 1, -0.5f, 1);
  MatrixMultiply(down, mirror, M);
  render::StoreTransposed(&render::VSConstants[0], down);
  Device->SetVertexShaderConstantF(0, &render::VSConstants[0].x, 4);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);  // the mirror turns the winding
  Device->SetTexture(0, downTexture);
  Device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, kRimVertices);
  Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  // The depth states as the map's drawing leaves them for what follows.
  Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  Device->SetRenderState(D3DRS_ZWRITEENABLE, 1);

  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
  Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
}

}  // namespace world
