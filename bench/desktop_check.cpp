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
#include "support/xserver.h"

namespace {

template <typename F>
double Milliseconds(int rounds, F f) {
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
             .count() /
         rounds;
}

}  // namespace

int main() {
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
  const double check = Milliseconds(50, [&] {
    length =
        desktop::DesktopSignatureOf(shell.ListFolder(big), shell.ListFolder(big + "/none")).size();
  });
  std::printf("desktop_change_check_1000_entries_ms %.2f (signature %zu chars)\n", check, length);

  testsupport::XServer x(false, 320, 240);
  x.Export();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  platform::SetAppPathForTests(root + "/app");
  entities::clsItems items;
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  desktop::RebuildIcons(items, canvas);  // the icon theme's first load
  const double rebuild = Milliseconds(5, [&] { desktop::RebuildIcons(items, canvas); });
  std::printf("rebuild_icons_36_entries_ms %.2f (%d items)\n", rebuild, items.Count);
  platform::SetAppPathForTests("");
  fs::remove_all(root);
  return 0;
}
