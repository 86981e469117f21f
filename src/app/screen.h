// The display model: My.Computer.Screen gives AllScreens (every monitor in enumeration order,
// with its bounds, work area and primary flag) and PrimaryScreen, over the platform's monitor
// enumeration. Rectangle, Point and Size are plain values; nothing is derived on read.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace app {

struct Point {
  std::int32_t y = 0;
  std::int32_t x = 0;
};

struct Size {
  std::int32_t Height_ = 0;
  std::int32_t Width_ = 0;
};

struct Rectangle {
  std::int32_t y = 0;
  std::int32_t x = 0;
  std::int32_t Width_ = 0;
  std::int32_t Height = 0;
  Point Location;
  app::Size Size;
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;
};

class Screen {
 public:
  // Empty for a screen without a monitor (the entry point, or "no primary").
  std::optional<Rectangle> Bounds;
  bool Primary = false;
  std::optional<Rectangle> WorkingArea;

  // One element per monitor in enumeration order; a monitor that cannot be read leaves an
  // empty element at its index.
  std::vector<std::optional<Screen>> AllScreens() const;
  // The first screen flagged primary (empty elements skipped), or a screen without
  // rectangles when none is.
  Screen PrimaryScreen() const;
};

class Computer {
 public:
  app::Screen Screen;
};

class My {
 public:
  app::Computer Computer;
};

// The one My object, created on first use.
My& GetMy();

}  // namespace app
