// The sun's shadow map and its pass.
#include "entities/clsShadow.h"

#include "entities/clsItems.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "world/clsLandScape.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace entities {

using namespace dx9;
using render::Device;
using render::ShadowMapSize;
using render::ShadowTexture;

void clsShadow::Init() {
  LightTarget = Vec3{128.0512f, 32.0f, 128.0f};
  Vec3Scale(LightEye, world::SunPosition, 256.0f / 2.0f);
  Vec3Add(LightEye, LightTarget, LightEye);
  MatrixLookAtLH(render::LightViewMatrix, LightEye, LightTarget, Vec3{0, 1, 0});
  MatrixOrthoLH(render::LightProjMatrix, 256, 256, 0.1f, 256);
  if (Device) {
    ShadVS = Device->CreateVertexShader(
        platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Shad.vsh.shader"));
    ShadPS = Device->CreatePixelShader(
        platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Shad.psh.shader"));
  }
  render::ReleaseShadowTargets = [this] { ReleaseTargets(); };
  render::CreateShadowTargets = [this] { CreateTargets(); };
  CreateTargets();
}

bool clsShadow::NeedsPass(render::DrawKey casters) {
  if (!Casting()) casters = render::DrawKey{};
  casters.AddMatrix(render::LightViewMatrix);
  casters.AddMatrix(render::LightProjMatrix);
  casters.AddObject(ShadowSurface);
  casters.AddObject(ShadVS);
  casters.AddObject(ShadPS);
  if (DrawnFrom == casters) return false;
  DrawnFrom = std::move(casters);
  return true;
}

void clsShadow::CreateTargets() {
  DrawnFrom.reset();
  if (!Device) return;
  SavedBackBuffer = Device->GetRenderTarget(0);
  SavedDepthBuffer = Device->GetDepthStencilSurface();
  Size = ShadowMapSize > 0 ? ShadowMapSize : 1;
  const auto side = static_cast<std::uint32_t>(Size);
  // The map is the pass's depth buffer itself, sampled for its depth; the pass writes no
  // colour, so its render target has no memory.
  ShadowTexture =
      Device->CreateTexture(side, side, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_DF16, D3DPOOL_DEFAULT);
  ShadowSurface = ShadowTexture ? ShadowTexture->GetSurfaceLevel(0) : nullptr;
  auto target =
      Device->CreateTexture(side, side, 1, D3DUSAGE_RENDERTARGET, D3DFMT_NULL, D3DPOOL_DEFAULT);
  ShadowTarget = target ? target->GetSurfaceLevel(0) : nullptr;
}

void clsShadow::BeginPass() {
  if (!Device) return;
  if (ShadowTarget) Device->SetRenderTarget(0, ShadowTarget);
  if (ShadowSurface) Device->SetDepthStencilSurface(ShadowSurface);
  Device->SetRenderState(D3DRS_ZENABLE, 1);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Device->SetVertexShader(ShadVS);
  Device->SetPixelShader(ShadPS);
  Device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFF, 1.0f, 0);
}

void clsShadow::EndPass() {
  if (!Device) return;
  if (SavedBackBuffer) Device->SetRenderTarget(0, SavedBackBuffer);
  if (SavedDepthBuffer) Device->SetDepthStencilSurface(SavedDepthBuffer);
}

void clsShadow::ReleaseTargets() {
  DrawnFrom.reset();
  ShadowTexture = nullptr;
  ShadowSurface = nullptr;
  ShadowTarget = nullptr;
  SavedBackBuffer = nullptr;
  SavedDepthBuffer = nullptr;
}

void clsShadow::Free() {
  ShadVS = nullptr;
  ShadPS = nullptr;
  ReleaseTargets();
  render::ReleaseShadowTargets = nullptr;
  render::CreateShadowTargets = nullptr;
}

render::DrawKey ShadowCasters(const world::clsMap* map, const world::clsLandScape* land,
                              const clsItems* items) {
  render::DrawKey key;
  key.AddWord(map != nullptr);
  if (map) map->AddShadeKey(key);
  key.AddWord(land != nullptr);
  if (land) land->AddShadeKey(key);
  key.AddWord(items != nullptr);
  if (items) items->AddShadeKey(key);
  return key;
}

}  // namespace entities
