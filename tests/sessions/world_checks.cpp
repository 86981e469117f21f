// The session checks: each waits for what it needs to see, never for a fixed time, since the
// test machine emulates its processor and draws in software.
#include "sessions/world_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "support/process.h"
#include "support/read_all.h"
#include "support/test_machine.h"

namespace sessions {

using testsupport::kStateMs;
using testsupport::ScreenPicture;

namespace {

// How long a step may take in the emulated machine: a frame of the world takes up to seconds.
constexpr int kStepMs = 3 * kStateMs;

// The screen once two pictures in a row agree.
ScreenPicture Settled(const SessionScreen& screen, const std::string& step) {
  ScreenPicture last = screen.Shot(step), now;
  testsupport::WaitUntil(kStepMs, [&] {
    now = screen.Shot(step);
    const double changed = testsupport::Changed(last, now);
    last = now;
    return changed >= 0 && changed < 0.01;
  });
  return now;
}

}  // namespace

ScreenPicture SessionScreen::Shot(const std::string& step) const {
  const std::string png = testsupport::MachineShare() + "/" + name + "-" + step + ".png";
  // The user could not write over the last picture where the share's files belong to the
  // host's user running the machine: each picture is a new file.
  std::error_code ec;
  std::filesystem::remove(png, ec);
  if (!write(png)) {
    std::cout << "no screenshot for " << step << ": " << testsupport::ReadAll(png + ".log")
              << std::endl;
    return {};
  }
  return testsupport::ReadPicture(png);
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

void CheckTheWorldDraws(const SessionScreen& screen, const SessionWorld& world) {
  ScreenPicture drawn;
  const bool ok = testsupport::WaitUntil(4 * kStepMs, [&] {
    drawn = Settled(screen, "world");
    return SkyAboveGround(drawn) || world.Status().has_value();
  });
  EXPECT_TRUE(ok && SkyAboveGround(drawn))
      << (drawn.w == 0 ? "no screenshot of the world (the reason is above)"
                       : "the world did not draw sky above ground")
      << "; its standard error:\n"
      << world.Stderr();
  EXPECT_EQ(world.Status(), std::nullopt) << world.Stderr();
}

}  // namespace sessions
