// Figures of the entities: microseconds per shot through the full 1000 steps past 36 items,
// and microseconds per update step of the items and buttons (36 items, the shipped map's
// buttons and moving sectors).
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "entities/clsButton.h"
#include "entities/clsItems.h"
#include "entities/clsProjectile.h"
#include "platform/paths.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// 36 items in a 6 x 6 grid, as the desktop lays them out.
void AddItems(entities::clsItems& items) {
  for (int k = 0; k < 36; ++k) {
    const world::MapPoint p{static_cast<std::int16_t>(100 + 4 * (k % 6)),
                            static_cast<std::int16_t>(100 + 4 * (k / 6)), 0, 1, 0};
    items.Add(p, "medkit.mesh", "icon" + std::to_string(k) + ".jpg", "target");
  }
}

}  // namespace

int main() {
  entities::clsItems items;
  entities::clsProjectile shot;
  entities::clsButton buttons;
  world::clsMap map;
  items.Map = &map;
  items.Projectile = &shot;
  shot.Items = &items;
  buttons.Projectile = &shot;
  map.SetStartPoint = [&](const world::MapPoint& p) { items.SetStartPoint(p); };
  map.AddWallButton = [&](const std::array<world::MapVertex, 4>& v, std::int32_t link,
                          std::int32_t sector) { buttons.Add(v, link, sector); };

  platform::SetAppPathForTests(platform::AppPath() + "/../bin");
  const std::string shipped = platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map");
  const bool haveMap = std::filesystem::exists(shipped);
  if (haveMap) map.LoadMap(shipped);
  AddItems(items);

  // Upwards from below the grid: every step is tested against all 36 items, none is struck.
  const int shots = 2000;
  int misses = 0;
  shot.OnMiss = [&](std::int32_t, std::int32_t, float, float, float, float) { ++misses; };
  auto t0 = Clock::now();
  for (int i = 0; i < shots; ++i) shot.Fire(dx9::Vec3{0, -5000, 0}, dx9::Vec3{0, 1, 0});
  std::printf("shot_1000_steps_36_items_us %.2f (%d misses)\n", Since(t0) / shots, misses);

  const int steps = 100000;
  t0 = Clock::now();
  for (int i = 0; i < steps; ++i) {
    buttons.Update();
    items.UpdateMuzzle();
    items.Update();
  }
  std::printf("update_step_items_buttons_us %.3f (36 items, %d buttons, %d moving sectors%s)\n",
              Since(t0) / steps, buttons.Count, world::DoorCount,
              haveMap ? "" : "; shipped map not built");
  map.Free();
  world::ResetWorldState();
  return 0;
}
