// The desktop icons' costs: the change check on a folder of 1000 entries (milliseconds per
// check; it runs every 2 s), and RebuildIcons with 36 entries (a third documents with icons
// from the theme, a third photos with thumbnails in the cache, a third 1600 x 1200 photos
// without, decoded at a reduced size; on a private X server, pictures written, items added;
// it holds up frames while it runs).
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
// A 1600 x 1200 JPEG photo of soft gradients at path.
void WritePhoto(const std::string& path, int seed) {
  const int w = 1600, h = 1200;
  std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(std::size_t(y) * w + x) * 3];
      p[0] = (x + seed * 7) & 0xFF, p[1] = (y + seed * 13) & 0xFF, p[2] = (x + y) / 11 & 0xFF;
    }
  stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), 85);
}

// A 256 x 192 thumbnail of the file at path in the cache under cacheHome, as file managers
// leave them.
void WriteThumbnail(const std::string& cacheHome, const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  char* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  const std::string dir = cacheHome + "/thumbnails/large";
  std::filesystem::create_directories(dir);
  GdkPixbuf* thumbnail = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 256, 192);
  gdk_pixbuf_fill(thumbnail, 0x6080A0FFu);
  const std::string mtime = std::to_string(static_cast<long long>(st.st_mtime));
  gdk_pixbuf_save(thumbnail, (dir + "/" + md5 + ".png").c_str(), "png", nullptr, "tEXt::Thumb::URI",
                  uri, "tEXt::Thumb::MTime", mtime.c_str(), nullptr);
  g_object_unref(thumbnail);
  g_free(md5);
  g_free(uri);
}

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
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    std::ofstream(home + "/Desktop/doc " + n + ".txt") << i;
    WritePhoto(home + "/Desktop/photo " + n + ".jpg", i);
    WriteThumbnail(home + "/cache", home + "/Desktop/photo " + n + ".jpg");
    WritePhoto(home + "/Desktop/new photo " + n + ".jpg", i + 12);
  }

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
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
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
