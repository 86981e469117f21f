// The shot's march: one step at a time, every item tested at every step.
#include "entities/clsProjectile.h"

#include "core/shared_routines.h"
#include "entities/clsItems.h"

namespace entities {

namespace {

std::int32_t ItemCount(const clsItems* items) {
  return items ? items->Count : 0;
}

}  // namespace

dx9::Vec3 clsProjectile::Fire(const dx9::Vec3& start, const dx9::Vec3& step) {
  LastPos = start;
  StepVec = step;
  for (int s = 1; s <= MaxSteps; ++s) {
    dx9::Vec3Add(LastPos, LastPos, StepVec);
    const std::int32_t count = ItemCount(Items);
    for (std::int32_t i = 0; i < count; ++i) {
      dx9::Vec3 d;
      dx9::Vec3Subtract(d, Items->Items[i].pos, LastPos);
      if (dx9::Vec3LengthSq(d) < ReachSq) {
        const dx9::Vec3 hit = LastPos;
        Strike(0, i, hit.x, hit.y, hit.z, static_cast<float>(core::NextRandom()));
        return hit;
      }
    }
  }
  const dx9::Vec3 end = LastPos;
  Miss(0, ItemCount(Items), end.x, end.y, end.z, static_cast<float>(core::NextRandom()));
  return dx9::Vec3{0, 0, 0};
}

}  // namespace entities
