// The desktop change check on a folder of 1000 entries: milliseconds per check (listing and
// creation-time signature; it runs every 2 s).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "desktop/clsDesktopShell.h"
#include "desktop/modDesktopIcons.h"

int main() {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/tarvel-bench-desktop-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  for (int i = 0; i < 1000; ++i) std::ofstream(dir + "/entry " + std::to_string(i) + ".txt") << i;
  desktop::clsDesktopShell shell;
  const int rounds = 50;
  std::size_t length = 0;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r)
    length +=
        desktop::DesktopSignatureOf(shell.ListFolder(dir), shell.ListFolder(dir + "/none")).size();
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("desktop_change_check_1000_entries_ms %.2f (signature %zu chars)\n", ms / rounds,
              length / rounds);
  fs::remove_all(dir);
  return 0;
}
