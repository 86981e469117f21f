// Drawing the fixed world: the map's batches in a depth pre-pass and a shading pass (moving
// sectors in their own places), the terrain, and both into the sun's shadow map.
#include "core/player_view.h"
#include "render/device_setup.h"
#include "world/clsLandScape.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace world {

using namespace dx9;
using render::Device;

namespace {

// transpose(world x a x b) into c[first] .. c[first + 3].
void StoreProduct(int first, const Matrix* world, const Matrix& a, const Matrix& b) {
  Matrix ab, m;
  MatrixMultiply(ab, a, b);
  if (world != nullptr)
    MatrixMultiply(m, *world, ab);
  else
    m = ab;
  render::StoreTransposed(&render::VSConstants[first], m);
}

void UploadConstants(std::uint32_t registers) {
  Device->SetVertexShaderConstantF(0, &render::VSConstants[0].x, registers);
}

// The ready batches of one slot and group, each from its own buffers.
void DrawBatches(const std::vector<MapBatch>& batches, std::int32_t stride) {
  for (const MapBatch& batch : batches) {
    if (!batch.Ready) continue;
    Device->SetStreamSource(0, batch.VertexBuffer, 0, static_cast<std::uint32_t>(stride));
    Device->SetIndices(batch.IndexBuffer);
    Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, batch.VertexCount, 0,
                                 batch.PrimitiveCount);
  }
}

void SetVec3(Vec4& reg, const Vec3& v) {
  reg.x = v.x;
  reg.y = v.y;
  reg.z = v.z;
}

}  // namespace

void clsMap::StoreLightBlocks() {
  render::VSConstants[10] = DiffuseColor;
  render::VSConstants[11] = SpecularColor;
  render::LightConstants = {AmbientColor, FogParams, FogColor};
}

void clsMap::Draw() {
  if (!Device) return;
  SetVec3(render::VSConstants[9], core::PlayerPos);
  SetVec3(render::VSConstants[8], SunPosition);
  StoreProduct(0, nullptr, render::ViewMatrix, render::ProjMatrix);
  StoreProduct(12, nullptr, render::LightViewMatrix, render::LightProjMatrix);
  UploadConstants(16);
  Device->SetRenderState(D3DRS_ZENABLE, 1);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Device->SetVertexDeclaration(MapDeclaration);

  auto drawBatches = [this](int slot, int group) {
    DrawBatches(Batches(slot, group), VertexStride);
  };
  auto doorConstants = [](int g) {
    StoreProduct(0, &Doors[g].world, render::ViewMatrix, render::ProjMatrix);
    StoreProduct(12, &Doors[g].world, render::LightViewMatrix, render::LightProjMatrix);
    UploadConstants(16);
  };

  if (render::DepthPrepass) {
    Device->SetVertexShader(MapZVS);
    Device->SetPixelShader(MapZPS);
    for (int slot = 1; slot <= 9; ++slot) drawBatches(slot, 0);
    for (int g = 1; g <= DoorCount; ++g) {
      doorConstants(g);
      for (int slot = 1; slot <= 9; ++slot) drawBatches(slot, g);
    }
    Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    StoreProduct(0, nullptr, render::ViewMatrix, render::ProjMatrix);
    StoreProduct(12, nullptr, render::LightViewMatrix, render::LightProjMatrix);
    UploadConstants(16);
  }

  Device->SetVertexShader(MapVS);
  Device->SetPixelShader(MapPS);
  Device->SetTexture(3, render::ShadowTexture);
  auto shadeGroup = [&](int group) {
    for (int slot = 1; slot <= 9; ++slot) {
      bool ready = false;
      for (const MapBatch& batch : Batches(slot, group)) ready = ready || batch.Ready;
      if (!ready) continue;
      Device->SetTexture(0, ColorTextures[slot]);
      Device->SetTexture(1, NormalTextures[slot]);
      drawBatches(slot, group);
    }
  };
  shadeGroup(0);
  for (int g = 1; g <= DoorCount; ++g) {
    doorConstants(g);
    shadeGroup(g);
  }
  if (render::DepthPrepass) {
    Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  }

  Device->SetTexture(0, ButtonTexture);
  Device->SetTexture(1, ButtonLitTexture);
  Device->SetTexture(3, render::ShadowTexture);
  if (DrawButtons) DrawButtons();

  Device->SetTexture(0, GroundTexture1);
  Device->SetTexture(1, GroundTexture2);
  Device->SetTexture(2, GroundMask);
  Device->SetTexture(3, render::ShadowTexture);
  if (Landscape) Landscape->Draw();

  // The sky comes last: it lies behind everything, so only the pixels nothing else covered
  // are shaded for it.
  if (Sky) Sky->Draw(core::PlayerPos, SkyTextureUp, SkyTextureDown, SunTexture);
}

void clsMap::DrawShade() {
  if (!Device) return;
  StoreProduct(0, nullptr, render::LightViewMatrix, render::LightProjMatrix);
  UploadConstants(4);
  Device->SetVertexDeclaration(MapDeclaration);
  auto drawGroup = [this](int group) {
    for (int slot = 1; slot <= 9; ++slot) DrawBatches(Batches(slot, group), VertexStride);
  };
  drawGroup(0);
  for (int g = 1; g <= DoorCount; ++g) {
    StoreProduct(0, &Doors[g].world, render::LightViewMatrix, render::LightProjMatrix);
    UploadConstants(4);
    drawGroup(g);
  }
}

void clsMap::AddShadeKey(render::DrawKey& key) const {
  key.AddObject(MapDeclaration);
  key.AddWord(static_cast<std::uint32_t>(VertexStride));
  key.AddWord(static_cast<std::uint32_t>(DoorCount));
  for (int g = 0; g <= DoorCount; ++g) {
    if (g > 0) key.AddMatrix(Doors[g].world);
    for (int slot = 1; slot <= 9; ++slot)
      for (const MapBatch& batch : Batches(slot, g)) {
        key.AddWord(batch.Ready);
        key.AddObject(batch.VertexBuffer);
        key.AddObject(batch.IndexBuffer);
        key.AddWord(static_cast<std::uint32_t>(batch.VertexCount));
        key.AddWord(static_cast<std::uint32_t>(batch.PrimitiveCount));
      }
  }
}

void clsLandScape::Draw() {
  if (!Device) return;
  SetVec3(render::VSConstants[8], SunPosition);
  StoreProduct(0, nullptr, render::ViewMatrix, render::ProjMatrix);
  StoreProduct(12, nullptr, render::LightViewMatrix, render::LightProjMatrix);
  UploadConstants(16);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Device->SetRenderState(D3DRS_ZENABLE, 1);
  Device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  Device->SetStreamSource(0, VertexBuffer, 0, Stride);
  Device->SetIndices(IndexBuffer);
  Device->SetVertexDeclaration(LandDeclaration);
  Device->SetVertexShader(LandVS);
  Device->SetPixelShader(LandPS);
  Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, VertexCount, 0, PrimitiveCount);
}

void clsLandScape::DrawShade() {
  if (!Device) return;
  StoreProduct(0, nullptr, render::LightViewMatrix, render::LightProjMatrix);
  UploadConstants(4);
  Device->SetVertexDeclaration(LandDeclaration);
  Device->SetStreamSource(0, VertexBuffer, 0, Stride);
  Device->SetIndices(IndexBuffer);
  Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, VertexCount, 0, PrimitiveCount);
}

void clsLandScape::AddShadeKey(render::DrawKey& key) const {
  key.AddObject(LandDeclaration);
  key.AddIndexedDraw(VertexBuffer, IndexBuffer, Stride, VertexCount, PrimitiveCount);
}

}  // namespace world
