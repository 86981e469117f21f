// Figures of the gamepad poll, which runs 1000 times a second: microseconds per tick with an
// idle controller plugged in (SDL's virtual pad, at rest) and with none (goal: a small
// fraction of the 1000 us between ticks).
#include <SDL.h>

#include <cstdio>

#include "input/clsXInput.h"
#include "platform/fake/fake_loop.h"
#include "report/report.h"
#include "support/virtual_pad.h"

namespace {

const bench::Figure kNone{"gamepad_poll_no_controller_us_per_tick", "us", {}, ""};
const bench::Figure kIdle{"gamepad_poll_idle_controller_us_per_tick", "us", {}, ""};
constexpr int kTicks = 5000;

// Microseconds per poll over kTicks ticks of the poll's 1 ms timer.
double MicrosecondsPerTick(platform::fake::FakeLoop& loop) {
  return 1000 * bench::MillisecondsPerCall(kTicks, [&] { loop.Advance(1); });
}

}  // namespace

int main() {
  bench::Announce({kNone, kIdle});
  platform::fake::FakeLoop loop;
  input::clsXInput poller;
  int events = 0;
  poller.OnDeviceConnected = [&] { ++events; };
  poller.OnLThumbChange = [&](double, double) { ++events; };

  loop.Advance(1);  // the controller subsystem starts on the first reading
  bench::Report(kNone, bench::MedianOf(bench::kRounds, [&] { return MicrosecondsPerTick(loop); }));

  testsupport::VirtualPad pad;  // plugged in, at rest
  if (!pad.Ok()) {
    std::fprintf(stderr, "gamepad_poll: no virtual controller: %s\n", SDL_GetError());
    return 1;
  }
  loop.Advance(1);
  events = 0;
  const double idle = bench::MedianOf(bench::kRounds, [&] { return MicrosecondsPerTick(loop); });
  bench::Report(kIdle, idle, "events raised: " + std::to_string(events));
  return 0;
}
