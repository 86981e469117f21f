// Screen-space sprites.
#include "entities/clsSprite.h"

#include "core/shared_routines.h"
#include "core/shared_state.h"
#include "platform/paths.h"
#include "render/device_setup.h"

namespace entities {

using namespace dx9;
using render::Device;

void clsSprite::Init() {
  ScaleX = 2.0f / static_cast<float>(core::ScreenWidth);
  ScaleY = 2.0f / static_cast<float>(core::ScreenHeight);
  if (Device) {
    const D3DVERTEXELEMENT9 elements[] = {
        core::VertexElement(0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION,
                            0),
        core::VertexElement(0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD,
                            0),
        core::VertexElementEnd()};
    Declaration = Device->CreateVertexDeclaration(elements);
    SpriteVS = Device->CreateVertexShader(
        platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Sprite.vsh.shader"));
    SpritePS = Device->CreatePixelShader(
        platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Sprite.psh.shader"));
  }
  Stride = 16;
  Vertices[0].u = 0, Vertices[0].v = 1;
  Vertices[1].u = 0, Vertices[1].v = 0;
  Vertices[2].u = 1, Vertices[2].v = 1;
  Vertices[3].u = 1, Vertices[3].v = 0;
}

void clsSprite::Draw(const render::Ref<render::Direct3DTexture9>& texture, float cx, float cy,
                     float w, float h, float opacity) {
  if (!Device) return;
  const float hw = w * 0.5f, hh = h * 0.5f;
  Vertices[0].x = (cx - hw) * ScaleX - 1, Vertices[0].y = 1 - (cy + hh) * ScaleY;
  Vertices[1].x = (cx - hw) * ScaleX - 1, Vertices[1].y = 1 - (cy - hh) * ScaleY;
  Vertices[2].x = (cx + hw) * ScaleX - 1, Vertices[2].y = 1 - (cy + hh) * ScaleY;
  Vertices[3].x = (cx + hw) * ScaleX - 1, Vertices[3].y = 1 - (cy - hh) * ScaleY;
  const Vec4 c0{0, 0, 0, 2 * opacity};
  Device->SetPixelShaderConstantF(0, &c0.x, 1);
  if (texture) Device->SetTexture(1, texture);
  Device->SetVertexDeclaration(Declaration);
  Device->SetVertexShader(SpriteVS);
  Device->SetPixelShader(SpritePS);
  Device->DrawPrimitiveUp(D3DPT_TRIANGLESTRIP, 2, Vertices.data(), Stride);
}

void clsSprite::Free() {
  SpriteVS = nullptr;
  SpritePS = nullptr;
  Declaration = nullptr;
}

}  // namespace entities
