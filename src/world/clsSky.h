// The sky: two textured cones around the camera (an upper dome and a flattened, mirrored lower
// one) that turn with the view but never move with it, drawn after the world on the far plane,
// where nothing else was drawn.
#pragma once
#include "dx9_vb/d3dx_math.h"
#include "render/wrappers.h"

namespace world {

class clsSky {
 public:
  static constexpr int kRimVertices = 64;
  static constexpr int kVertices = kRimVertices + 2;  // apex, rim, the rim's first vertex again

  // Builds the dome and loads the shaders.
  clsSky();
  // Releases the shaders, the declaration and the dome, in this order.
  ~clsSky();
  clsSky(const clsSky&) = delete;
  clsSky& operator=(const clsSky&) = delete;

  // Draws both domes from the camera's rotation; sunTexture is not used.
  void Draw(const dx9::Vec3& eye, const render::Ref<render::Direct3DTexture9>& upTexture,
            const render::Ref<render::Direct3DTexture9>& downTexture,
            const render::Ref<render::Direct3DTexture9>& sunTexture);

  render::Ref<render::Direct3DPixelShader9> SkyPS;
  render::Ref<render::Direct3DVertexShader9> SkyVS;
  render::Ref<render::Direct3DVertexDeclaration> SkyDeclaration;
  render::Ref<render::Direct3DVertexBuffer9> VertexBuffer;
  std::int32_t Stride = 12;
};

}  // namespace world
