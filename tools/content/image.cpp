// Picture buffers, byte conversion, PNG/JPG encoding through stb_image_write, normal maps.
#include "image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace content {

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Color Scale(const Color& c, float s) {
  return {c.r * s, c.g * s, c.b * s};
}

Image::Image(int width, int height, int channels)
    : width_(width),
      height_(height),
      channels_(channels),
      px_(static_cast<size_t>(width) * height * channels, 0.0f) {}

float Image::Wrapped(int x, int y, int c) const {
  x %= width_;
  y %= height_;
  if (x < 0) x += width_;
  if (y < 0) y += height_;
  return at(x, y, c);
}

void Image::SetColor(int x, int y, const Color& c) {
  at(x, y, 0) = c.r;
  at(x, y, 1) = c.g;
  at(x, y, 2) = c.b;
}

std::vector<uint8_t> Image::Bytes() const {
  std::vector<uint8_t> out(px_.size());
  for (size_t i = 0; i < px_.size(); ++i)
    out[i] = static_cast<uint8_t>(std::floor(std::clamp(px_[i], 0.0f, 1.0f) * 255.0f + 0.5f));
  return out;
}

namespace {
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

std::vector<uint8_t> EncodeImage(const Image& image, const std::string& name) {
  std::vector<uint8_t> pixels = image.Bytes(), out;
  int w = image.width(), h = image.height(), c = image.channels();
  int ok = 0;
  if (EndsWith(name, ".png"))
    ok = stbi_write_png_to_func(Append, &out, w, h, c, pixels.data(), w * c);
  else if (EndsWith(name, ".jpg"))
    ok = stbi_write_jpg_to_func(Append, &out, w, h, c, pixels.data(), 92);
  if (!ok) throw std::runtime_error(name + ": cannot encode the picture");
  return out;
}

Image NormalMapFromHeight(const Image& height, float strength) {
  Image out(height.width(), height.height(), 3);
  for (int y = 0; y < height.height(); ++y)
    for (int x = 0; x < height.width(); ++x) {
      float du = (height.Wrapped(x + 1, y, 0) - height.Wrapped(x - 1, y, 0)) * 0.5f * strength;
      float dv = (height.Wrapped(x, y + 1, 0) - height.Wrapped(x, y - 1, 0)) * 0.5f * strength;
      float len = std::sqrt(du * du + dv * dv + 1.0f);
      out.at(x, y, 0) = (du / len) * 0.5f + 0.5f;  // the surface tilts away from rising ground
      out.at(x, y, 1) = (dv / len) * 0.5f + 0.5f;
      out.at(x, y, 2) = (1.0f / len) * 0.5f + 0.5f;
    }
  return out;
}

}  // namespace content
