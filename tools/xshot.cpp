// xshot FILE.png: writes the root window of $DISPLAY to a PNG file (for ./dev run's demo).
#include <cstdio>
#include <cstdlib>

#include "support/xserver.h"

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (argc != 2 || display == nullptr) {
    std::fprintf(stderr, "usage: DISPLAY=:N xshot FILE.png\n");
    return 2;
  }
  if (!testsupport::Screenshot(display, argv[1])) {
    std::fprintf(stderr, "xshot: cannot read the screen of %s\n", display);
    return 1;
  }
  return 0;
}
