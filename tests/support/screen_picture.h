// Screen readings for whole-program pixel tests: a PNG read as RGB pixels (what a private X
// server or a test compositor shows), and how much of it changed between two readings.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

struct ScreenPicture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // row 0 first, 3 bytes a pixel
  // The pixel at (x, y) as 0xRRGGBB.
  unsigned Pixel(int x, int y) const;
};

// The picture in a PNG file; empty when it cannot be read.
ScreenPicture ReadPicture(const std::string& pngPath);
// Writes the picture as a PNG; false when it could not.
bool WritePicture(const ScreenPicture& p, const std::string& pngPath);
// The root window of display; empty when it cannot be read. The PNG written on the way stays
// at pngPath, for a look at a failure.
ScreenPicture Shot(const std::string& display, const std::string& pngPath);
// The world drawn: mostly sky between a tenth and three tenths of the height, mostly ground
// between seven tenths and 85 %, in the middle half of the width.
bool SkyAboveGround(const ScreenPicture& p);
// Share of pixels that changed clearly (by more than 24 over the three channels) between two
// pictures of the same size; -1 when they cannot be compared.
double Changed(const ScreenPicture& a, const ScreenPicture& b);

}  // namespace testsupport
