// The billboard particle pool shared by the blasts and the clouds.
#include "entities/ParticlePool.h"

#include <algorithm>
#include <cmath>

#include "core/shared_routines.h"
#include "platform/paths.h"
#include "render/device_setup.h"

namespace entities {

using namespace dx9;
using render::Device;
using render::ShadowTexture;

void ParticlePool::Init() {
  vertices.assign(static_cast<size_t>(Kind.capacity) * 4, ParticleVertex{});
  states.assign(static_cast<size_t>(Kind.capacity), State{});
  indices.assign(static_cast<size_t>(Kind.capacity) * 6, 0);
  static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
  for (std::int32_t k = 0; k < Kind.capacity; ++k) {
    for (int c = 0; c < 4; ++c) {
      vertices[static_cast<size_t>(k) * 4 + c].u = kU[c];
      vertices[static_cast<size_t>(k) * 4 + c].v = kV[c];
    }
    const auto base = static_cast<std::uint16_t>(4 * k);
    const std::uint16_t six[6] = {
        base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1),
        base, static_cast<std::uint16_t>(base + 3), static_cast<std::uint16_t>(base + 2)};
    std::copy(six, six + 6, indices.begin() + static_cast<std::ptrdiff_t>(k) * 6);
  }
  if (count >= Kind.capacity && count > 0) Remove(0);
  if (!Device) return;
  Texture =
      render::LoadTexture(Device, platform::ResolveAppPath(Kind.texture), 0, 0, 0, 0,
                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_FILTER_LINEAR, 0);
  const D3DVERTEXELEMENT9 elements[] = {
      core::VertexElement(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION,
                          0),
      core::VertexElement(0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD,
                          0),
      core::VertexElement(0, 20, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0),
      core::VertexElementEnd()};
  Declaration = Device->CreateVertexDeclaration(elements);
  VS = Device->CreateVertexShader(platform::ResolveAppPath(Kind.vertexShader));
  PS = Device->CreatePixelShader(platform::ResolveAppPath(Kind.pixelShader));
}

void ParticlePool::Spawn(const Vec3& position, const Vec3& velocity, float growth) {
  if (states.empty()) return;  // before Init
  if (count >= Kind.capacity) Remove(0);
  float angle = 2.0f * 3.14159265f * static_cast<float>(core::NextRandom());
  const float aspect = render::AspectRatio != 0 ? render::AspectRatio : 1.0f;
  for (int c = 0; c < 4; ++c) {
    angle = angle - 1.5708f;
    ParticleVertex& v = vertices[static_cast<size_t>(count) * 4 + c];
    v.position = position;
    v.corner = Vec4{std::sin(angle) / aspect, std::cos(angle), 0.2f, Kind.intensityAtSpawn};
  }
  states[count] = State{velocity, growth, Kind.lifeAtSpawn};
  ++count;
}

void ParticlePool::Update() {
  for (std::int32_t i = 0; i < count;) {
    State& s = states[i];
    --s.life;
    if (s.life > 0) {
      ParticleVertex* v = &vertices[static_cast<size_t>(i) * 4];
      const float size = v[0].corner.z + s.growth;
      const float intensity = v[0].corner.w + Kind.intensityStep;
      Vec3 p;
      Vec3Add(p, v[0].position, s.velocity);
      for (int c = 0; c < 4; ++c) {
        v[c].corner.z = size;
        v[c].corner.w = intensity;
        v[c].position = p;
      }
      ++i;
    } else {
      Remove(i);  // the last particle moved into place i is updated next
    }
  }
}

void ParticlePool::Remove(std::int32_t i) {
  --count;
  if (i < count) {
    std::copy_n(&vertices[static_cast<size_t>(count) * 4], 4,
                &vertices[static_cast<size_t>(i) * 4]);
    states[i] = states[count];
  }
}

void ParticlePool::Draw() {
  if (!Device) return;
  Device->SetVertexShader(VS);
  Device->SetPixelShader(PS);
  Device->SetVertexDeclaration(Declaration);
  Device->SetTexture(0, Texture);
  if (Kind.shaded) Device->SetTexture(3, ShadowTexture);
  Device->SetRenderState(D3DRS_ZENABLE, 1);
  Device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  Device->SetRenderState(D3DRS_SRCBLEND, Kind.srcBlend);
  Device->SetRenderState(D3DRS_DESTBLEND, Kind.destBlend);
  Matrix vp;
  MatrixMultiply(vp, render::ViewMatrix, render::ProjMatrix);
  render::StoreTransposed(&render::VSConstants[0], vp);
  if (Kind.shaded) {
    Matrix lvp;
    MatrixMultiply(lvp, render::LightViewMatrix, render::LightProjMatrix);
    render::StoreTransposed(&render::VSConstants[12], lvp);
  }
  Device->SetVertexShaderConstantF(0, &render::VSConstants[0].x, Kind.shaded ? 16 : 4);
  if (count > 0)
    Device->DrawIndexedPrimitiveUp(D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(count) * 4,
                                   static_cast<std::uint32_t>(count) * 2, indices.data(),
                                   D3DFMT_INDEX16, vertices.data(), sizeof(ParticleVertex));
  Device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}

void ParticlePool::Free() {
  Texture = nullptr;
  VS = nullptr;
  PS = nullptr;
  Declaration = nullptr;
}

}  // namespace entities
