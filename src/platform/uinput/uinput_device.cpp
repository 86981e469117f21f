// The uinput device: its set-up ioctls, its events, its end.
#include "platform/uinput/uinput_device.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::uinput {

namespace {

std::string Reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool SetBits(int fd, unsigned long request, std::initializer_list<int> codes) {
  for (int code : codes)
    if (ioctl(fd, request, code) < 0) return false;
  return true;
}

bool SetUp(int fd, RECT screen, std::string* error) {
  if (!SetBits(fd, UI_SET_EVBIT, {EV_SYN, EV_KEY, EV_ABS, EV_REL}) ||
      !SetBits(fd, UI_SET_RELBIT, {REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES})) {
    *error = Reason("its axes cannot be set up");
    return false;
  }
  for (std::uint16_t code : InputEvents::KeyCodes())
    if (ioctl(fd, UI_SET_KEYBIT, int(code)) < 0) {
      *error = Reason("its keys cannot be set up");
      return false;
    }
  // One unit of the axes is one pixel of the screen.
  const struct {
    int code, size;
  } axes[] = {{ABS_X, screen.right - screen.left}, {ABS_Y, screen.bottom - screen.top}};
  for (const auto& axis : axes) {
    uinput_abs_setup abs{};
    abs.code = static_cast<std::uint16_t>(axis.code);
    abs.absinfo.minimum = 0;
    abs.absinfo.maximum = axis.size > 1 ? axis.size - 1 : 1;
    if (ioctl(fd, UI_SET_ABSBIT, axis.code) < 0 || ioctl(fd, UI_ABS_SETUP, &abs) < 0) {
      *error = Reason("its pointer cannot be set up");
      return false;
    }
  }
  uinput_setup setup{};
  setup.id.bustype = BUS_VIRTUAL;
  std::strncpy(setup.name, kDeviceName, UINPUT_MAX_NAME_SIZE - 1);
  if (ioctl(fd, UI_DEV_SETUP, &setup) < 0 || ioctl(fd, UI_DEV_CREATE) < 0) {
    *error = Reason("the device cannot be made");
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Device> Device::Create(const std::string& path, RECT screen, std::string* error) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(path.c_str());
    return nullptr;
  }
  if (!SetUp(fd, screen, error)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<Device>(new Device(fd));
}

Device::~Device() {
  ioctl(fd_, UI_DEV_DESTROY);
  close(fd_);
}

bool Device::Send(const std::vector<InputEvent>& events) {
  std::vector<input_event> raw(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    raw[i].type = events[i].type;
    raw[i].code = events[i].code;
    raw[i].value = events[i].value;
  }
  const auto bytes = static_cast<ssize_t>(raw.size() * sizeof(input_event));
  return raw.empty() || write(fd_, raw.data(), static_cast<std::size_t>(bytes)) == bytes;
}

bool Writable(const std::string& path, int* error) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  close(fd);
  return true;
}

std::string AccessAdvice(const std::string& path, int error) {
  const std::string why =
      error == ENOENT ? "there is none (the kernel's uinput module is not loaded)"
                      : "this user cannot open it (" + std::string(std::strerror(error)) + ")";
  return "the gamepad could drive other programs through " + path + ", but " + why +
         "; the udev rule 60-tarvel-uinput.rules gives the logged-in user access: echo '" +
         kUdevRule +
         "' | sudo tee /etc/udev/rules.d/60-tarvel-uinput.rules && sudo modprobe uinput && sudo "
         "udevadm control --reload && sudo udevadm trigger --name-match=uinput";
}

}  // namespace platform::uinput
