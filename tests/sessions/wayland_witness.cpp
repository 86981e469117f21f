// The Wayland witness counts what the recording client received.
#include "sessions/wayland_witness.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <initializer_list>

#include "support/wayland_recorder.h"

namespace sessions {

namespace {

using testsupport::RecordedEvent;

class WaylandWitness : public Witness {
 public:
  explicit WaylandWitness(const std::string& socket) : recorder_(socket, "witness") {}
  bool Shown() override { return recorder_.Ok(); }
  bool WaitFor(int timeoutMs, const std::function<bool()>& pred) override {
    return recorder_.WaitFor(timeoutMs, pred);
  }
  int Motions() override {
    return Count([](const RecordedEvent& e) { return e.kind == RecordedEvent::Motion; });
  }
  double PointerX() override { return recorder_.x; }
  int LeftClicks() override { return Clicks(BTN_LEFT); }
  int RightClicks() override { return Clicks(BTN_RIGHT); }
  int WheelNotches() override {
    return Count([](const RecordedEvent& e) { return e.kind == RecordedEvent::Axis && e.steps; });
  }
  int ArrowPresses() override { return Presses({XKB_KEY_Up, XKB_KEY_Down}); }
  int EscPresses() override { return Presses({XKB_KEY_Escape}); }
  bool CloseRequested() override { return recorder_.CloseRequested(); }

 private:
  int Clicks(std::uint32_t button) {
    return Count([&](const RecordedEvent& e) {
      return e.kind == RecordedEvent::Button && e.code == button && e.down;
    });
  }
  int Presses(std::initializer_list<std::uint32_t> keysyms) {
    return Count([&](const RecordedEvent& e) {
      return e.kind == RecordedEvent::Key && e.down &&
             std::find(keysyms.begin(), keysyms.end(), e.code) != keysyms.end();
    });
  }
  int Count(const std::function<bool(const RecordedEvent&)>& is) {
    return static_cast<int>(
        std::count_if(recorder_.Events().begin(), recorder_.Events().end(), is));
  }
  testsupport::WaylandRecorder recorder_;
};

}  // namespace

std::unique_ptr<Witness> OpenWaylandWitness(const std::string& socket) {
  auto witness = std::make_unique<WaylandWitness>(socket);
  witness->WaitFor(30000, [&] { return witness->Shown(); });
  return witness;
}

}  // namespace sessions
