// The pointer calls over a compositor's device for simulated pointer input (the wlroots
// virtual pointer, KWin's fake input): the position is the one last set or seen, motion goes
// to absolute positions within the output, mouse_event's buttons go by their evdev codes in
// the order of its flags, the wheel turns by whole notches; what is held is kept, to be let go.
#pragma once
#include <cstdint>
#include <set>

#include "platform/linux/wheel_notches.h"
#include "platform/pointer.h"

namespace platform::wayland {

class SimulatedPointer : public PointerBackend {
 public:
  bool GetCursorPos(POINT* point) final;
  bool SetCursorPos(std::int32_t x, std::int32_t y) final;
  void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                   std::uintptr_t extraInfo) final;
  // Lets go of every button held.
  void ReleaseAll();

 protected:
  // False where the session offers no such device.
  virtual bool Ready() = 0;
  // The device's own requests: absolute motion to a point of the output, a button, whole wheel
  // notches along a Wayland axis; Flush sends what was asked.
  virtual void MoveDevice(std::int32_t x, std::int32_t y) = 0;
  virtual void ButtonDevice(std::uint32_t code, bool down) = 0;
  virtual void WheelDevice(std::uint32_t axis, std::int32_t notches) = 0;
  // Called before buttons and wheel steps are sent.
  virtual void BeforeButtons() {}

 private:
  void MoveTo(std::int32_t x, std::int32_t y);
  void Button(std::uint32_t code, bool down);

  std::set<std::uint32_t> held_;
  linux_shared::WheelNotches vertical_, horizontal_;
};

}  // namespace platform::wayland
