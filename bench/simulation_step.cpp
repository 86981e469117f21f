// Microseconds per simulation step of the main form, the whole fixed 5 ms step of the frame
// loop (buttons and moving blocks, player and camera, items, blasts, clouds, sounds, message
// fade), on the shipped map with 36 desktop entries as boxes and the player walking in
// circles (goal: at most 20 us). The form loads on a private X server; its timers never run.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/frmMain.h"
#include "app/player.h"
#include "core/shared_state.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "report/report.h"
#include "support/xserver.h"
#include "world/modWorld.h"

namespace {

const bench::Figure kStep{"simulation_step_shipped_map_us", "us", bench::AtMost(20), ""};
constexpr int kSteps = 4000;  // per round: 20 s of the world's time

double Microseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  bench::Announce({kStep});
  testsupport::XServer x(false, 1280, 800);
  if (!x.Ok()) {
    std::fprintf(stderr, "simulation_step: Xvfb did not start\n");
    return 1;
  }
  x.Export();
  char tmpl[] = "/tmp/tarvel-bench-step-XXXXXX";
  const std::string root = mkdtemp(tmpl), home = root + "/home", app = root + "/app";
  fs::create_directories(home + "/Desktop");
  fs::create_directories(app);
  fs::create_directory_symlink(TARVEL_BIN_DIR "/3DEngine", app + "/3DEngine");
  for (int i = 0; i < 36; ++i)
    std::ofstream(home + "/Desktop/doc " + std::to_string(i) + ".txt") << i;
  setenv("HOME", home.c_str(), 1);
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    setenv(v, (home + "/" + v).c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SetAppPathForTests(app);

  app::frmMain& form = app::MainForm();
  form.Show();
  form.tmrAutoRefreshIcons_Timer();  // the desktop's entries become boxes
  int round = 0;
  double walked = 0;  // units the player moved over all rounds
  const double perStep = bench::MedianOf(bench::kRounds, [&] {
    ++round;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
      if (i % 50 == 0) {  // a frame's input: a new heading and walking direction
        const float a = float(round * kSteps + i) * 0.0005f;
        app::Yaw = std::fmod(a, 6.283185f);
        app::SetWalkVelocity(dx9::Vec3{std::sin(a), 0, std::cos(a)}, 0);
      }
      const dx9::Vec3 before = app::PlayerPos;
      form.SimulationStep();
      walked += std::hypot(app::PlayerPos.x - before.x, app::PlayerPos.z - before.z);
      if (app::PlayerPos.y < -8) app::ResetPlayer();  // never fall out: that ends the form
    }
    return Microseconds(std::chrono::steady_clock::now() - t0) / kSteps;
  });
  bench::Report(kStep, perStep,
                std::to_string(form.itemclass->Count) + " boxes, " +
                    std::to_string(form.buttonClass->Count) + " buttons, " +
                    std::to_string(world::DoorCount) + " moving sectors, walked " +
                    std::to_string(static_cast<int>(walked)) + " units");

  app::DiscardMainForm();
  render::ReleaseGraphics();
  platform::SetAppPathForTests("");
  fs::remove_all(root);
  return 0;
}
