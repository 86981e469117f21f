// uinput devices for tests: each is made with the capabilities and identity its hardware has.
#include "support/uinput_device.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace testsupport {

namespace {

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SetupAbs(int fd, int code, int min, int max, int fuzz, int flat) {
  uinput_abs_setup abs{};
  abs.code = static_cast<__u16>(code);
  abs.absinfo.minimum = min;
  abs.absinfo.maximum = max;
  abs.absinfo.fuzz = fuzz;
  abs.absinfo.flat = flat;
  return ioctl(fd, UI_ABS_SETUP, &abs) == 0;
}

}  // namespace

UinputDevice::UinputDevice(Kind kind) : kind_(kind) {
  Plug();
}

UinputDevice::~UinputDevice() {
  Unplug();
}

void UinputDevice::Plug() {
  if (fd_ >= 0) return;
  const int fd = open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_ = std::string("/dev/uinput: ") + std::strerror(errno);
    return;
  }
  bool ok = true;
  auto bit = [&](unsigned long request, int value) { ok = ok && ioctl(fd, request, value) == 0; };
  uinput_setup setup{};
  if (kind_ == Kind::Pad) {
    bit(UI_SET_EVBIT, EV_KEY);
    bit(UI_SET_EVBIT, EV_ABS);
    for (int b : {BTN_A, BTN_B, BTN_X, BTN_Y, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE,
                  BTN_THUMBL, BTN_THUMBR})
      bit(UI_SET_KEYBIT, b);
    for (int a : {ABS_X, ABS_Y, ABS_RX, ABS_RY}) {
      bit(UI_SET_ABSBIT, a);
      ok = ok && SetupAbs(fd, a, -32768, 32767, 16, 128);
    }
    for (int a : {ABS_Z, ABS_RZ}) {
      bit(UI_SET_ABSBIT, a);
      ok = ok && SetupAbs(fd, a, 0, 255, 0, 0);
    }
    for (int a : {ABS_HAT0X, ABS_HAT0Y}) {
      bit(UI_SET_ABSBIT, a);
      ok = ok && SetupAbs(fd, a, -1, 1, 0, 0);
    }
    setup.id = {BUS_USB, 0x045e, 0x028e, 0x0110};
    std::strcpy(setup.name, "Microsoft X-Box 360 pad");
  } else {
    bit(UI_SET_EVBIT, EV_KEY);
    bit(UI_SET_EVBIT, EV_ABS);
    bit(UI_SET_EVBIT, EV_REL);
    for (int b : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE}) bit(UI_SET_KEYBIT, b);
    for (int k = KEY_ESC; k <= KEY_MICMUTE; ++k) bit(UI_SET_KEYBIT, k);
    bit(UI_SET_RELBIT, REL_WHEEL);
    for (int a : {ABS_X, ABS_Y}) {
      bit(UI_SET_ABSBIT, a);
      ok = ok && SetupAbs(fd, a, 0, 32767, 0, 0);
    }
    setup.id = {BUS_USB, 0x0627, 0x0001, 0x0001};
    std::strcpy(setup.name, "Test tablet and keyboard");
  }
  ok = ok && ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
  if (!ok) {
    error_ = std::string("uinput set-up: ") + std::strerror(errno);
    close(fd);
    return;
  }
  fd_ = fd;
  error_.clear();
}

void UinputDevice::Unplug() {
  if (fd_ < 0) return;
  ioctl(fd_, UI_DEV_DESTROY);
  close(fd_);
  fd_ = -1;
}

std::string UinputDevice::EventNode() const {
  if (fd_ < 0) return "";
  char name[64] = {};
  if (ioctl(fd_, UI_GET_SYSNAME(sizeof name), name) < 0) return "";
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path("/sys/devices/virtual/input") / name, ec)) {
    const std::string n = e.path().filename();
    if (n.rfind("event", 0) == 0 && fs::exists("/dev/input/" + n)) return "/dev/input/" + n;
  }
  return "";
}

void UinputDevice::Emit(int type, int code, int value) {
  if (fd_ < 0) return;
  input_event e{};
  e.type = static_cast<__u16>(type);
  e.code = static_cast<__u16>(code);
  e.value = value;
  if (write(fd_, &e, sizeof e) != static_cast<ssize_t>(sizeof e)) error_ = std::strerror(errno);
}

void UinputDevice::Sync() {
  Emit(EV_SYN, SYN_REPORT, 0);
}

void UinputDevice::Key(int code, bool down) {
  Emit(EV_KEY, code, down ? 1 : 0);
  Sync();
}

void UinputDevice::Abs(int code, int value) {
  Emit(EV_ABS, code, value);
  Sync();
}

void UinputPointer::MoveTo(double x, double y) {
  Emit(EV_ABS, ABS_X, static_cast<int>(x * 32767));
  Emit(EV_ABS, ABS_Y, static_cast<int>(y * 32767));
  Sync();
}

void UinputPointer::Click(int button, int times) {
  for (int i = 0; i < times; ++i) {
    Key(button, true);
    Pause(30);
    Key(button, false);
    Pause(60);
  }
}

void UinputPointer::Scroll(int notches) {
  Emit(EV_REL, REL_WHEEL, notches);
  Sync();
}

void UinputPointer::Tap(int code, int holdMs) {
  Key(code, true);
  Pause(holdMs);
  Key(code, false);
}

}  // namespace testsupport
