// The clouds: slow, soft puffs that grow and fade for 2 s (4096 at most), alpha-blended and
// shaded by the shadow map; raised as dust where the player lands and where a block stops.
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
  // Puffs of one cloud of dust.
  static constexpr int kDustPuffs = 6;
  // A small cloud of dust raised at a point on the ground (a landing, a block that stopped):
  // puffs in a ring around it, drifting outwards and a little up.
  void Dust(const dx9::Vec3& at);
};

}  // namespace entities
