// The lines of text in the console's message picture, for tests that read what it shows.
#pragma once
#include <cstdint>
#include <vector>

#include "entities/clsConsole.h"

namespace testsupport {

// The bands of rows holding white letters in the message picture (0xAARRGGBB, top row first).
inline int ConsoleTextLines(const std::vector<std::uint32_t>& pixels) {
  constexpr std::size_t W = entities::clsConsole::kMessageWidth;
  int lines = 0;
  bool before = false;
  for (std::size_t y = 0; y < pixels.size() / W; ++y) {
    bool lit = false;
    for (std::size_t x = 0; x < W; ++x) lit = lit || (pixels[y * W + x] & 0xFF) > 200;
    lines += lit && !before;
    before = lit;
  }
  return lines;
}

}  // namespace testsupport
