// Input devices made through the kernel's uinput, as the test machine's sessions and programs
// see plugged-in hardware: an Xbox 360 type pad as its USB driver presents it, and a mouse with
// a keyboard. Needs a writable /dev/uinput (root in the test machine). The device goes away
// when the object does.
#pragma once
#include <linux/input-event-codes.h>

#include <string>

namespace testsupport {

class UinputDevice {
 public:
  UinputDevice(const UinputDevice&) = delete;
  UinputDevice& operator=(const UinputDevice&) = delete;
  ~UinputDevice();

  bool Ok() const { return fd_ >= 0; }
  // What went wrong when it is not Ok.
  const std::string& Error() const { return error_; }
  // The event node the kernel made for it (/dev/input/eventN); empty until udev named it.
  std::string EventNode() const;
  // Takes the device away, as pulling its cable does.
  void Unplug();
  // Makes it again, as a new device at rest.
  void Plug();

  // One event and the report that ends a group of them.
  void Emit(int type, int code, int value);
  void Sync();
  void Key(int code, bool down);  // pressed or released, reported at once
  void Abs(int code, int value);  // reported at once

 protected:
  enum class Kind { Pad, Pointer };
  explicit UinputDevice(Kind kind);

 private:
  Kind kind_;
  int fd_ = -1;
  std::string error_;
};

// Buttons BTN_A ... BTN_MODE, sticks ABS_X/ABS_Y/ABS_RX/ABS_RY (-32768 to 32767, y positive
// down), triggers ABS_Z/ABS_RZ (0 to 255) and the d-pad ABS_HAT0X/ABS_HAT0Y (-1 to 1), with the
// vendor 045e, product 028e and version 0110 of the USB pad.
class UinputPad : public UinputDevice {
 public:
  UinputPad() : UinputDevice(Kind::Pad) {}
};

// A mouse that reports where it is on the output (ABS_X/ABS_Y from 0 to 32767, as a virtual
// machine's tablet does), its three buttons and wheel, and a keyboard's keys.
class UinputPointer : public UinputDevice {
 public:
  UinputPointer() : UinputDevice(Kind::Pointer) {}
  // To the point at the share (0 to 1) of the output's width and height.
  void MoveTo(double x, double y);
  void Click(int button, int times = 1);
  // Wheel notches, positive away from the user.
  void Scroll(int notches);
  // A key held for holdMs.
  void Tap(int code, int holdMs = 50);
};

}  // namespace testsupport
