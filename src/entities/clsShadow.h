// The sun's shadow map: the light's view and projection, a 4096 x 4096 single-channel float
// render target with its own depth buffer, and the shaders with which the map, the terrain
// and the items draw their depth from the light into it each frame.
#pragma once
#include "dx9_vb/d3dx_math.h"
#include "render/wrappers.h"

namespace entities {

// The shadow map, sampled on stage 3 by the main pass (none until Init, and while a device
// reset recreates it).
extern render::Ref<render::Direct3DTexture9> ShadowTexture;

class clsShadow {
 public:
  static constexpr int kSize = 4096;

  // After the device exists and the map has loaded (the light looks along SunPosition).
  void Init();
  // Binds the shadow target, its depth buffer, the states and the shadow shaders, and clears.
  void BeginPass();
  // Binds the saved back buffer and depth buffer again.
  void EndPass();
  // Saves the device's targets and creates the shadow map and its depth buffer.
  void CreateTargets();
  void ReleaseTargets();
  void Free();

 private:
  dx9::Vec3 LightTarget{128.0512f, 32.0f, 128.0f};
  dx9::Vec3 LightEye{};
  render::Ref<render::Direct3DSurface9> ShadowSurface;
  render::Ref<render::Direct3DSurface9> ShadowDepth;
  render::Ref<render::Direct3DSurface9> SavedBackBuffer;
  render::Ref<render::Direct3DSurface9> SavedDepthBuffer;
  render::Ref<render::Direct3DVertexShader9> ShadVS;
  render::Ref<render::Direct3DPixelShader9> ShadPS;
};

}  // namespace entities
