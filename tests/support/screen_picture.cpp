// Screen readings for whole-program pixel tests.
#include "support/screen_picture.h"

#include <stb_image.h>

#include <cstdlib>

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
