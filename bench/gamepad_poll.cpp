// Figures of the gamepad poll, which runs 1000 times a second: microseconds per tick with an
// idle controller plugged in (SDL's virtual pad, at rest) and with none (goal: a small
// fraction of the 1000 us between ticks).
#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "input/clsXInput.h"
#include "platform/fake/fake_loop.h"
#include "report/report.h"

namespace {

const bench::Figure kNone{"gamepad_poll_no_controller_us_per_tick", "us", {}, ""};
const bench::Figure kIdle{"gamepad_poll_idle_controller_us_per_tick", "us", {}, ""};
constexpr int kTicks = 5000;

// Microseconds per poll over kTicks ticks of the poll's 1 ms timer.
double MicrosecondsPerTick(platform::fake::FakeLoop& loop) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kTicks; ++i) loop.Advance(1);
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kTicks;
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

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x045e;
  desc.product_id = 0x028e;
  desc.name = "Bench pad";
  if (SDL_JoystickAttachVirtualEx(&desc) < 0) {
    std::fprintf(stderr, "gamepad_poll: no virtual controller: %s\n", SDL_GetError());
    return 1;
  }
  loop.Advance(1);
  events = 0;
  const double idle = bench::MedianOf(bench::kRounds, [&] { return MicrosecondsPerTick(loop); });
  bench::Report(kIdle, idle, "events raised: " + std::to_string(events));
  return 0;
}
