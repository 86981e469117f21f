#include "support/pad_driving.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "input/clsXInput.h"
#include "platform/loop.h"
#include "support/process.h"
#include "support/run_loop.h"

namespace testsupport {

namespace {
WaylandRecorder* pumped = nullptr;
}  // namespace

void PressPadButton(VirtualPad& pad, SDL_GameControllerButton button) {
  const auto held = [] { return input::PadState.Gamepad.wButtons != 0; };
  pad.Button(button, true);
  EXPECT_TRUE(RunLoopUntil(kStateMs, held)) << "the press was not read";
  pad.Button(button, false);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return !held(); })) << "the release was not read";
}

void PumpOnLoop(WaylandRecorder* window) {
  static bool added = false;
  pumped = window;
  if (added) return;
  added = true;
  platform::AddLoopPump([] {
    if (pumped != nullptr) pumped->WaitFor(0, [] { return false; });
  });
}

long CountEvents(const WaylandRecorder& window, RecordedEvent::Kind kind, std::uint32_t code,
                 bool down) {
  return std::count_if(window.Events().begin(), window.Events().end(), [&](const auto& e) {
    return e.kind == kind && e.code == code && e.down == down;
  });
}

}  // namespace testsupport
