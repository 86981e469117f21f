// Screen readings for whole-program pixel tests.
#include "support/screen_picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <functional>

#include "support/xserver.h"

namespace testsupport {

unsigned ScreenPicture::Pixel(int x, int y) const {
  const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
  return static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2];
}

ScreenPicture ReadPicture(const std::string& pngPath) {
  ScreenPicture p;
  int n = 0;
  unsigned char* data = stbi_load(pngPath.c_str(), &p.w, &p.h, &n, 3);
  if (data != nullptr) {
    p.rgb.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 3);
    stbi_image_free(data);
  }
  return p;
}

bool WritePicture(const ScreenPicture& p, const std::string& pngPath) {
  return p.w > 0 && p.h > 0 &&
         stbi_write_png(pngPath.c_str(), p.w, p.h, 3, p.rgb.data(), p.w * 3) != 0;
}

bool SkyAboveGround(const ScreenPicture& p) {
  if (p.w < 10 || p.h < 10) return false;
  // The middle half of the width, clear of panels and docks at the edges of the screen.
  auto share = [&](double top, double bottom, const std::function<bool(int, int, int)>& is) {
    int hits = 0, all = 0;
    for (int y = int(p.h * top); y < int(p.h * bottom); y += 2)
      for (int x = p.w / 4; x < p.w * 3 / 4; x += 2, ++all) {
        const unsigned c = p.Pixel(x, y);
        hits += is(int(c >> 16), int((c >> 8) & 255), int(c & 255)) ? 1 : 0;
      }
    return all > 0 ? double(hits) / all : 0.0;
  };
  // Sky: blue, or the white and grey of clouds; ground: grass green.
  const double sky = share(0.1, 0.3, [](int r, int g, int b) {
    return (b > r + 15 && b >= g) || (r > 150 && std::abs(r - g) < 25 && b >= r);
  });
  const double ground =
      share(0.7, 0.85, [](int r, int g, int b) { return g > r + 10 && g > b + 10; });
  return sky > 0.6 && ground > 0.6;
}

ScreenPicture Shot(const std::string& display, const std::string& pngPath) {
  return Screenshot(display, pngPath) ? ReadPicture(pngPath) : ScreenPicture{};
}

double Changed(const ScreenPicture& a, const ScreenPicture& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return -1;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
            std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
    if (d > 24) ++changed;
  }
  return static_cast<double>(changed) / static_cast<double>(a.rgb.size() / 3);
}

}  // namespace testsupport
