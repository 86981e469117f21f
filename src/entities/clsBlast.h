// The blasts: short additive flashes that fly, grow and fade for 12 steps (256 at most).
#pragma once
#include "entities/ParticlePool.h"

namespace entities {

class clsBlast : public ParticlePool {
 public:
  clsBlast();
};

}  // namespace entities
