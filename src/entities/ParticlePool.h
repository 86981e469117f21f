// A pool of camera-facing billboard particles: fixed capacity, four 36-byte vertices and six
// indices per particle, constant-time removal (the last particle fills the gap), one draw call
// for all. The blasts and the clouds are two such pools with their own values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "render/wrappers.h"

namespace entities {

struct ParticleVertex {
  dx9::Vec3 position;  // the particle's centre, the same in all four corners
  float u, v;          // fixed per corner
  dx9::Vec4 corner;    // (corner x, corner y, size, intensity)
};
static_assert(sizeof(ParticleVertex) == 36);

struct ParticleKind {
  std::int32_t capacity;
  const char* texture;       // under the application directory
  const char* vertexShader;  // under the application directory
  const char* pixelShader;
  float intensityAtSpawn;
  std::int32_t lifeAtSpawn;  // update steps
  float intensityStep;       // added to the intensity every step
  std::uint32_t srcBlend, destBlend;
  bool shaded;  // c12-c15 uploaded with the view, ShadowTexture on stage 3
};

class ParticlePool {
 public:
  explicit ParticlePool(const ParticleKind& kind) : Kind(kind) {}

  void Init();
  // A new particle at position, moving by velocity and growing by growth every step; the
  // oldest (particle 0) gives way when the pool is full.
  void Spawn(const dx9::Vec3& position, const dx9::Vec3& velocity, float growth);
  void Update();
  void Draw();
  void Free();

  std::int32_t Count() const { return count; }
  const ParticleVertex& Corner(std::int32_t particle, int corner) const {
    return vertices[static_cast<size_t>(particle) * 4 + corner];
  }
  std::int32_t Life(std::int32_t particle) const { return states[particle].life; }

 private:
  struct State {
    dx9::Vec3 velocity;
    float growth;
    std::int32_t life;
  };
  void Remove(std::int32_t i);

  ParticleKind Kind;
  std::vector<ParticleVertex> vertices;
  std::vector<State> states;
  std::vector<std::uint16_t> indices;
  std::int32_t count = 0;
  render::Ref<render::Direct3DTexture9> Texture;
  render::Ref<render::Direct3DVertexDeclaration> Declaration;
  render::Ref<render::Direct3DVertexShader9> VS;
  render::Ref<render::Direct3DPixelShader9> PS;
};

}  // namespace entities
