// The desktop icons' costs: the change check on a folder of 1000 entries (milliseconds per
// check; it runs every 2 s), and RebuildIcons with 36 entries (icons from the theme on a
// private X server, pictures written, items added; it holds up frames while it runs).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "desktop/clsDesktopShell.h"
#include "desktop/modDesktopIcons.h"
#include "entities/clsItems.h"
#include "platform/paths.h"
#include "report/report.h"
#include "support/xserver.h"

namespace {

const bench::Figure kCheck{"desktop_change_check_1000_entries_ms", "ms", bench::AtMost(5), ""};
const bench::Figure kRebuild{"rebuild_icons_36_entries_ms", "ms", bench::AtMost(100), ""};

// Milliseconds per call of f over the given number of calls.
template <typename F>
double Milliseconds(int calls, F f) {
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < calls; ++r) f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
             .count() /
         calls;
}

}  // namespace

int main() {
  bench::Announce({kCheck, kRebuild});
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/tarvel-bench-desktop-XXXXXX";
  const std::string root = mkdtemp(tmpl);
  const std::string big = root + "/big", home = root + "/home";
  fs::create_directories(big);
  fs::create_directories(home + "/Desktop");
  fs::create_directories(root + "/app");
  for (int i = 0; i < 1000; ++i) std::ofstream(big + "/entry " + std::to_string(i) + ".txt") << i;
  for (int i = 0; i < 36; ++i)
    std::ofstream(home + "/Desktop/doc " + std::to_string(i) + ".txt") << i;

  desktop::clsDesktopShell shell;
  std::size_t length = 0;
  const double check = bench::MedianOf(bench::kRounds, [&] {
    return Milliseconds(10, [&] {
      length = desktop::DesktopSignatureOf(shell.ListFolder(big), shell.ListFolder(big + "/none"))
                   .size();
    });
  });
  bench::Report(kCheck, check, "signature " + std::to_string(length) + " chars");

  testsupport::XServer x(false, 320, 240);
  if (!x.Ok()) {
    std::fprintf(stderr, "desktop_check: Xvfb did not start\n");
    return 1;
  }
  x.Export();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  platform::SetAppPathForTests(root + "/app");
  entities::clsItems items;
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  desktop::RebuildIcons(items, canvas);  // the icon theme's first load
  const double rebuild = bench::MedianOf(bench::kRounds, [&] {
    return Milliseconds(1, [&] { desktop::RebuildIcons(items, canvas); });
  });
  bench::Report(kRebuild, rebuild, std::to_string(items.Count) + " items");
  platform::SetAppPathForTests("");
  fs::remove_all(root);
  return 0;
}
