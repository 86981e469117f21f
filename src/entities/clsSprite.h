// Screen-space sprites: textured rectangles given in screen pixels, drawn over the 3D view
// with the texture on stage 1 and an opacity in pixel register c0.
#pragma once
#include <array>

#include "render/wrappers.h"

namespace entities {

class clsSprite {
 public:
  // After the device exists and the screen size is known.
  void Init();
  // Draws texture centred at (cx, cy) pixels (origin top-left, y down), w x h pixels, with the
  // opacity handed to the pixel shader (as c0.w = 2 x opacity).
  void Draw(const render::Ref<render::Direct3DTexture9>& texture, float cx, float cy, float w,
            float h, float opacity);
  void Free();

 private:
  struct Vertex {
    float x, y, u, v;
  };
  float ScaleX = 0;
  float ScaleY = 0;
  std::array<Vertex, 4> Vertices{};
  std::uint32_t Stride = 16;
  render::Ref<render::Direct3DVertexDeclaration> Declaration;
  render::Ref<render::Direct3DVertexShader9> SpriteVS;
  render::Ref<render::Direct3DPixelShader9> SpritePS;
};

}  // namespace entities
