// Figures of the world: microseconds per MovePlayer + UpdateCamera step on the shipped map and
// on a generated map of 1000 sectors, and milliseconds to load the shipped map.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/player.h"
#include "platform/paths.h"
#include "report/report.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

const bench::Figure kLoad{"load_shipped_map_ms", "ms", {}, ""};
const bench::Figure kShipped{"player_step_shipped_map_us", "us", {}, ""};
const bench::Figure kMany{"player_step_1000_sectors_us", "us", {}, ""};
constexpr int kSteps = 5000;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// Walks in a circle over the map for the given steps; microseconds per step.
double WalkSteps(int steps) {
  app::ResetPlayer();
  auto t0 = Clock::now();
  for (int i = 0; i < steps; ++i) {
    const float a = i * 0.001f;
    app::SetWalkVelocity(dx9::Vec3{std::sin(a), 0, std::cos(a)}, 0);
    app::MovePlayer();
    app::UpdateCamera();
    if (app::PlayerPos.y < -16) app::ResetPlayer();
  }
  return Since(t0) / steps;
}

void Put16(std::ofstream& out, int v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  out.write(b, 2);
}
void Put32(std::ofstream& out, int v) {
  Put16(out, v & 0xFFFF);
  Put16(out, (v >> 16) & 0xFFFF);
}

// 1000 blocks of 8 x 8 units on a 40 x 25 grid, flat terrain, the start in the middle.
std::string WriteGeneratedMap(const std::string& dir) {
  std::filesystem::create_directories(dir + "/3DEngine/maps");
  std::ofstream(dir + "/3DEngine/maps/flat.hmap", std::ios::binary) << std::string(128 * 128, '\0');
  std::ofstream geo(dir + "/3DEngine/maps/many.gmap", std::ios::binary);
  Put32(geo, 1000);
  for (int k = 0; k < 1000; ++k) {
    const int x = 6 * (k % 40), z = 10 * (k / 40);
    Put16(geo, 0), Put16(geo, 0), Put16(geo, 1 + k % 5), Put16(geo, 0), Put16(geo, 1),
        Put16(geo, 1);
    Put32(geo, 4);
    const int corners[4][2] = {{x, z}, {x + 4, z}, {x + 4, z + 8}, {x, z + 8}};
    for (auto& c : corners) Put16(geo, c[0]), Put16(geo, c[1]), Put16(geo, 1), Put16(geo, 0);
  }
  Put32(geo, 1);
  Put16(geo, 121), Put16(geo, 125), Put16(geo, 0), geo.put(0), geo.put(0);
  geo.close();
  std::ofstream(dir + "/3DEngine/maps/many.map") << "hmap flat.hmap\ngmap many.gmap\n";
  return dir + "/3DEngine/maps/many.map";
}

}  // namespace

int main() {
  bench::Announce({kLoad, kShipped, kMany});
  const std::string binDir = platform::AppPath() + "/../bin";
  platform::SetAppPathForTests(binDir);
  const std::string shipped = platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map");
  if (!std::filesystem::exists(shipped)) {
    std::fprintf(stderr, "world_player: no %s\n", shipped.c_str());
    return 1;
  }
  int sectors = 0;
  const double load = bench::MedianOf(bench::kRounds, [&] {
    world::clsMap map;
    auto t0 = Clock::now();
    map.LoadMap(shipped);
    const double ms = Since(t0) / 1000;
    sectors = world::SectorCount;
    map.Free();
    world::ResetWorldState();
    return ms;
  });
  bench::Report(kLoad, load, std::to_string(sectors) + " sectors");
  {
    world::clsMap map;
    map.LoadMap(shipped);
    bench::Report(kShipped, bench::MedianOf(bench::kRounds, [] { return WalkSteps(kSteps); }));
    map.Free();
    world::ResetWorldState();
  }

  char tmpl[] = "/tmp/tarvel-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  platform::SetAppPathForTests(dir);
  {
    world::clsMap map;
    map.LoadMap(WriteGeneratedMap(dir));
    bench::Report(kMany, bench::MedianOf(bench::kRounds, [] { return WalkSteps(kSteps); }),
                  std::to_string(world::SectorCount) + " sectors");
    map.Free();
  }
  world::ResetWorldState();
  std::filesystem::remove_all(dir);
  return 0;
}
