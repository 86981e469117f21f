// Double clicks, counted by the display server's times of the presses (one counter for X11 and
// Wayland): runs of presses at times and places, and which of them end a double click.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/click_count.h"

namespace {

struct Press {
  std::uint32_t timeMs;
  int x, y;
};

TEST(ClickCount, PressesEndADoubleClickOnlyCloseInTimeAndPlace) {
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::string doubles;  // per press: 'D' ends a double click, '.' does not
  };
  const Case cases[] = {
      {"one press", {{1000, 10, 10}}, "."},
      {"two quick presses", {{1000, 10, 10}, {1200, 10, 10}}, ".D"},
      {"exactly 500 ms apart", {{1000, 10, 10}, {1500, 10, 10}}, ".D"},
      {"501 ms apart", {{1000, 10, 10}, {1501, 10, 10}}, ".."},
      {"far apart in time", {{1000, 10, 10}, {9000, 10, 10}}, ".."},
      {"32 pixels apart", {{1000, 10, 10}, {1100, 42, 42}}, ".D"},
      {"33 pixels apart across", {{1000, 10, 10}, {1100, 43, 10}}, ".."},
      {"33 pixels apart down", {{1000, 10, 10}, {1100, 10, 43}}, ".."},
      {"far apart in place", {{1000, 10, 10}, {1100, 900, 600}}, ".."},
      // A fast third and fourth press make a second double click, not a lost one.
      {"four quick presses", {{1000, 5, 5}, {1100, 5, 5}, {1200, 5, 5}, {1300, 5, 5}}, ".D.D"},
      // A slow press starts a new run: its next quick press ends a double click.
      {"slow then quick", {{1000, 5, 5}, {2000, 5, 5}, {2100, 5, 5}}, "..D"},
      {"moved then quick", {{1000, 5, 5}, {1100, 400, 5}, {1200, 400, 5}}, "..D"},
      // The server's clock wraps at 2^32 ms.
      {"across the wrap", {{0xFFFFFF00u, 10, 10}, {0x00000010u, 10, 10}}, ".D"},
      // The very first press is no second press, even at time 0 and place 0, 0.
      {"first press at the start", {{0, 0, 0}}, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClickCount count;
    std::string seen;
    for (const Press& p : c.presses) seen += count.Press(p.timeMs, p.x, p.y) ? 'D' : '.';
    EXPECT_EQ(seen, c.doubles);
  }
}

}  // namespace
