// The clouds: slow, soft puffs that grow and fade for 2 s (4096 at most), alpha-blended and
// shaded by the shadow map.
#pragma once
#include "entities/ParticlePool.h"

namespace entities {

class clsCloud : public ParticlePool {
 public:
  // A puff grows by this much every step.
  static constexpr float kGrowth = 0.01f;
  clsCloud();
  void Spawn(const dx9::Vec3& position, const dx9::Vec3& velocity) {
    ParticlePool::Spawn(position, velocity, kGrowth);
  }
};

}  // namespace entities
