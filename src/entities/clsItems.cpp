// The items' placement, per-step update, shot and state-file records.
#include "entities/clsItems.h"

#include "app/player.h"
#include "entities/clsProjectile.h"
#include "entities/record_io.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace entities {

namespace {

constexpr float NoFloor = -999999.0f;

}  // namespace

float clsItems::FloorBelow(const dx9::Vec3& p) const {
  return Map ? Map->GetFloorHeight(p) : NoFloor;
}

void clsItems::Add(const world::MapPoint& p, const std::string& /*meshName*/,
                   const std::string& /*imageName*/, const std::string& target) {
  const std::size_t n = static_cast<std::size_t>(Count);
  Items.resize(n + 1);
  Targets.resize(n + 1);
  ItemRecord& item = Items[n];
  item.basePos =
      dx9::Vec3{static_cast<float>(p.x), static_cast<float>(p.y + 4), static_cast<float>(p.z)};
  item.basePos.y += FloorBelow(item.basePos);
  item.pos = item.basePos;
  dx9::MatrixIdentity(item.world);
  item.meshIndex = 0;
  Targets[n] = target;
  Count += 1;
}

void clsItems::Clear() {
  Count = 0;
  Items.clear();
  Targets.clear();
}

void clsItems::SetStartPoint(const world::MapPoint& p) {
  if (p.kind != 0) return;
  world::StartPoint = dx9::Vec3{static_cast<float>(p.x), p.y + 0.5f, static_cast<float>(p.z)};
  world::StartPoint.y = FloorBelow(world::StartPoint) + StartLift;
}

void clsItems::UpdateMuzzle() {
  dx9::Vec3 drop;
  dx9::Vec3Scale(drop, app::UpDir, MuzzleDrop);
  dx9::Vec3Subtract(Muzzle, app::PlayerPos, drop);
}

void clsItems::Update() {
  dx9::Matrix turn, move;
  dx9::MatrixRotationY(turn, ItemTurn);
  for (std::int32_t i = 0; i < Count; ++i) {
    ItemRecord& item = Items[i];
    dx9::MatrixTranslation(move, item.pos.x, item.pos.y, item.pos.z);
    dx9::MatrixMultiply(item.world, turn, move);
  }
}

void clsItems::Fire() {
  if (!Projectile) return;
  dx9::Vec3 direction;
  dx9::Vec3Add(direction, app::LookDir, app::PlayerVel);
  Projectile->Fire(Muzzle, direction);
}

void clsItems::Save(std::ostream& file) const {
  WriteRecord(file, Count);
  for (std::int32_t i = 0; i < Count; ++i) WriteRecord(file, Items[i]);
}

void clsItems::Load(std::istream& file) {
  std::int32_t n = 0;
  if (!ReadRecord(file, n) || n < 0) return;
  const std::int32_t room = static_cast<std::int32_t>(Items.size());
  std::int32_t read = 0;
  while (read < n && read < room && ReadRecord(file, Items[read])) ++read;
  SkipRecords(file, static_cast<std::int64_t>(n) - read, sizeof(ItemRecord));
  Count = read;
}

}  // namespace entities
