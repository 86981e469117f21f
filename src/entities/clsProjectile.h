// The player's shot: a hit-scan ray marched in fixed steps within one call, tested against the
// icon items in index order; reports a strike or a miss and keeps its end position for the
// wall buttons.
#pragma once
#include <cstdint>
#include <functional>

#include "dx9_vb/d3dx_math.h"

namespace entities {

class clsItems;

class clsProjectile {
 public:
  static constexpr int MaxSteps = 1000;
  // A step lands on an item when its squared distance to the item is below this.
  static constexpr float ReachSq = 3.0f;

  // The collection whose items the shot can strike; none means nothing to strike.
  const clsItems* Items = nullptr;

  // Marches from start by step up to MaxSteps times; raises exactly one of OnStrike and
  // OnMiss. Returns the point at which an item was struck, or (0, 0, 0) after a miss.
  dx9::Vec3 Fire(const dx9::Vec3& start, const dx9::Vec3& step);

  // Where the last shot ended; (0, 0, 0) before the first.
  dx9::Vec3 LastPos{};
  // The step vector of the last shot.
  dx9::Vec3 StepVec{};

  // iProjectile is always 0; jButton the struck item, or the item count after a miss; (x, y,
  // z) where the shot ended; r one value of NextRandom drawn for the shot.
  using ShotEvent = std::function<void(std::int32_t iProjectile, std::int32_t jButton, float x,
                                       float y, float z, float r)>;
  ShotEvent OnStrike;
  ShotEvent OnMiss;
  void Strike(std::int32_t iProjectile, std::int32_t jButton, float x, float y, float z, float r) {
    if (OnStrike) OnStrike(iProjectile, jButton, x, y, z, r);
  }
  void Miss(std::int32_t iProjectile, std::int32_t jButton, float x, float y, float z, float r) {
    if (OnMiss) OnMiss(iProjectile, jButton, x, y, z, r);
  }
};

}  // namespace entities
