// The sun's shadow map: the light's view and projection, a square single-channel float render
// target (4096 x 4096 unless the settings say otherwise) with its own depth buffer, and the
// shaders with which the map, the terrain and the items draw their depth from the light into
// it. The map is drawn again only when what casts into it changed; otherwise the one drawn
// last is kept, and after a while of that the depth buffer (needed only while drawing it) is
// let go until the next pass. Without shadows the map is one texel at the farthest depth,
// which shades nothing.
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
  // Kept maps in a row after which the depth buffer is released: about 10 s of a still world
  // at the timer's 100 frames a second. A world in use (a block moving, the boxes rebuilt
  // every few seconds) keeps it, so that neither its 64 MiB nor the tens of milliseconds that
  // making it again costs on software GL come and go with every change.
  static constexpr int kKeptBeforeDepthRelease = 1000;

  // After the device exists and the map has loaded (the light looks along SunPosition).
  void Init();
  // Whether the shadow map must be drawn (again) for these casters: at the first pass, after
  // the targets were made anew, and when the casters or the light differ from the last pass
  // it answered true for. Otherwise the map drawn then is still right and is kept.
  bool NeedsPass(render::DrawKey casters);
  // Whether the casters draw into the pass: not without shadows, where the pass only clears.
  bool Casting() const { return Size > 1; }
  // Binds the shadow target, its depth buffer (made again if it was let go), the states and
  // the shadow shaders, and clears.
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
  // The side of the targets made last.
  int Size = 0;
  render::Ref<render::Direct3DSurface9> ShadowSurface;
  render::Ref<render::Direct3DSurface9> ShadowDepth;
  render::Ref<render::Direct3DSurface9> SavedBackBuffer;
  render::Ref<render::Direct3DSurface9> SavedDepthBuffer;
  render::Ref<render::Direct3DVertexShader9> ShadVS;
  render::Ref<render::Direct3DPixelShader9> ShadPS;
  // What the map in ShadowTexture was drawn from; none before the first pass.
  std::optional<render::DrawKey> DrawnFrom;
  int KeptInARow = 0;
  void CreateDepth();
};

// What the map, the terrain and the items (any of them may be missing) draw into the shadow
// map.
render::DrawKey ShadowCasters(const world::clsMap* map, const world::clsLandScape* land,
                              const clsItems* items);

}  // namespace entities
