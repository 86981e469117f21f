// Virtual-key codes against the key symbols a session's keymap gives their keys.
#include "support/simulated_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/keyboard_input.h"

namespace testsupport {

void ExpectVirtualKeysArrive(const WaylandRecorder& recorder, const RunUntilFn& runUntil) {
  for (const auto& [vk, keysym] : std::vector<std::pair<std::uint8_t, std::uint32_t>>{
           {0x25, XKB_KEY_Left}, {0x28, XKB_KEY_Down}, {0x1B, XKB_KEY_Escape}, {0x41, XKB_KEY_a}}) {
    for (const bool down : {true, false}) {
      platform::keybd_event(vk, 0, down ? 0 : platform::KEYEVENTF_KEYUP, 0);
      EXPECT_TRUE(runUntil([&, keysym = keysym] {
        const RecordedEvent* k = recorder.Last(RecordedEvent::Key);
        return k != nullptr && k->code == keysym && k->down == down;
      })) << int(vk)
          << (down ? " down" : " up");
    }
  }
}

}  // namespace testsupport
