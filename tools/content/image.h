// Pictures in memory (channels of floats 0..1, row 0 at the top) and their PNG/JPG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Color {
  float r, g, b;
};
Color Mix(const Color& a, const Color& b, float t);
Color Scale(const Color& c, float s);

class Image {
 public:
  Image(int width, int height, int channels);
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  float& at(int x, int y, int c) {
    return px_[(static_cast<size_t>(y) * width_ + x) * channels_ + c];
  }
  float at(int x, int y, int c) const {
    return px_[(static_cast<size_t>(y) * width_ + x) * channels_ + c];
  }
  // Reads with wrap-around, for tileable pictures.
  float Wrapped(int x, int y, int c) const;
  void SetColor(int x, int y, const Color& c);
  // Rounds every channel to a byte (clamped).
  std::vector<uint8_t> Bytes() const;

 private:
  int width_, height_, channels_;
  std::vector<float> px_;
};

// The encoded file bytes; the format follows the name's extension (.png or .jpg).
std::vector<uint8_t> EncodeImage(const Image& image, const std::string& name);

// A tangent-space normal map from a one-channel height picture; strength scales the slopes.
// RGB = normal * 0.5 + 0.5 with z out of the surface and x, y along decreasing u and v: the
// map's tangent frames point that way (u and v fall along the tangent and the binormal).
Image NormalMapFromHeight(const Image& height, float strength);

}  // namespace content
