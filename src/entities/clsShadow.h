// The sun's shadow map: the light's view and projection, a square depth texture (4096 x 4096
// unless the settings say otherwise) that the pass draws into as its depth buffer and the main
// pass samples for its depth, a render target without memory for the pass, and the
// shaders with which the map, the terrain and the items draw their depth from the light into
// it. The map is drawn again only when what casts into it changed; otherwise the one drawn
// last is kept. Without shadows the map is one texel at the farthest depth, which shades
// nothing.
#pragma once
#include <optional>

#include "dx9_vb/d3dx_math.h"
#include "render/draw_key.h"
#include "render/wrappers.h"

namespace world {
class clsMap;
class clsLandScape;
}  // namespace world

namespace entities {

class clsItems;

class clsShadow {
 public:
  // After the device exists and the map has loaded (the light looks along SunPosition).
  void Init();
  // Whether the shadow map must be drawn (again) for these casters: at the first pass, after
  // the targets were made anew, and when the casters or the light differ from the last pass
  // it answered true for. Otherwise the map drawn then is still right and is kept.
  bool NeedsPass(render::DrawKey casters);
  // Whether the casters draw into the pass: not without shadows, where the pass only clears.
  bool Casting() const { return Size > 1; }
  // Binds the pass's target and the shadow map as its depth buffer, the states and the shadow
  // shaders, and clears.
  void BeginPass();
  // Binds the saved back buffer and depth buffer again.
  void EndPass();
  // Saves the device's targets and creates the shadow map and the pass's target.
  void CreateTargets();
  void ReleaseTargets();
  void Free();

 private:
  dx9::Vec3 LightTarget{128.0512f, 32.0f, 128.0f};
  dx9::Vec3 LightEye{};
  // The side of the targets made last.
  int Size = 0;
  render::Ref<render::Direct3DSurface9> ShadowSurface;  // level 0 of ShadowTexture
  render::Ref<render::Direct3DSurface9> ShadowTarget;   // memoryless, the pass's render target
  render::Ref<render::Direct3DSurface9> SavedBackBuffer;
  render::Ref<render::Direct3DSurface9> SavedDepthBuffer;
  render::Ref<render::Direct3DVertexShader9> ShadVS;
  render::Ref<render::Direct3DPixelShader9> ShadPS;
  // What the map in ShadowTexture was drawn from; none before the first pass.
  std::optional<render::DrawKey> DrawnFrom;
};

// What the map, the terrain and the items (any of them may be missing) draw into the shadow
// map.
render::DrawKey ShadowCasters(const world::clsMap* map, const world::clsLandScape* land,
                              const clsItems* items);

}  // namespace entities
