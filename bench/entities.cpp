// Figures of the entities: microseconds per shot through the full 1000 steps past 36 items,
// and microseconds per update step of the items and buttons (36 items, the shipped map's
// buttons and moving sectors).
#include <chrono>
#include <filesystem>

#include "entities/clsButton.h"
#include "entities/clsItems.h"
#include "entities/clsProjectile.h"
#include "platform/paths.h"
#include "report/report.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

const bench::Figure kShot{"shot_1000_steps_36_items_us", "us", {}, ""};
const bench::Figure kUpdate{"update_step_items_buttons_us", "us", {}, ""};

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
  bench::Announce({kShot, kUpdate});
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
  int misses = 0;
  shot.OnMiss = [&](std::int32_t, std::int32_t, float, float, float, float) { ++misses; };
  const double perShot = bench::MedianOf(bench::kRounds, [&] {
    const int shots = 300;
    auto t0 = Clock::now();
    for (int i = 0; i < shots; ++i) shot.Fire(dx9::Vec3{0, -5000, 0}, dx9::Vec3{0, 1, 0});
    return Since(t0) / shots;
  });
  bench::Report(kShot, perShot, std::to_string(misses) + " misses");

  const double perStep = bench::MedianOf(bench::kRounds, [&] {
    const int steps = 20000;
    auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) {
      buttons.Update();
      items.UpdateMuzzle();
      items.Update();
    }
    return Since(t0) / steps;
  });
  bench::Report(kUpdate, perStep,
                "36 items, " + std::to_string(buttons.Count) + " buttons, " +
                    std::to_string(world::DoorCount) + " moving sectors" +
                    (haveMap ? "" : "; shipped map not built"));
  map.Free();
  world::ResetWorldState();
  return 0;
}
