// An input device of the program's own through the kernel's uinput (/dev/uinput): made with
// an absolute pointer over a screen, buttons, wheels and keys (input_events.h), fed events,
// destroyed with the object (the kernel lets go of whatever it still held, also when the
// process dies).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uinput/input_events.h"

namespace platform::uinput {

inline constexpr const char* kDevicePath = "/dev/uinput";
inline constexpr const char* kDeviceName = "Tarvel gamepad desktop control";
// The udev rule the install puts in place (assets/60-tarvel-uinput.rules): the logged-in user
// may open the device.
inline constexpr const char* kUdevRule =
    "KERNEL==\"uinput\", SUBSYSTEM==\"misc\", OPTIONS+=\"static_node=uinput\", "
    "TAG+=\"uaccess\"";

class Device {
 public:
  // The device spanning screen; nullptr and the reason in *error when none can be made.
  static std::unique_ptr<Device> Create(const std::string& path, RECT screen, std::string* error);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Writes the events; false when the kernel took not all of them.
  bool Send(const std::vector<InputEvent>& events);

 private:
  explicit Device(int fd) : fd_(fd) {}
  int fd_;
};

// Whether this user may write the uinput device at path; else the reason (errno).
bool Writable(const std::string& path, int* error);
// One line for standard error, when the session offers no other way to drive other programs
// and the device at path cannot be written: why, and the udev rule and the commands that give
// the logged-in user access.
std::string AccessAdvice(const std::string& path, int error);

}  // namespace platform::uinput
