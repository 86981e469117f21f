// The pointer, keyboard and session back ends of the uinput part: the device, made once, fed
// by the events of input_events.h; the position the session last saw the pointer at serves
// when it moved without us. The session's other services stay as chosen.
#include "platform/uinput/uinput_backends.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/keyboard_input.h"
#include "platform/linux/us_keymap.h"
#include "platform/pointer.h"
#include "platform/session.h"
#include "platform/uinput/input_events.h"
#include "platform/uinput/uinput_device.h"
#include "platform/windows.h"

namespace platform::uinput {

namespace {

// The device and its events, shared by the pointer and the keyboard.
class Control {
 public:
  explicit Control(const Services& session) : session_(session) {}

  // Makes the device on first use: over the session's virtual screen.
  InputEvents* Events() {
    if (ended_) return nullptr;
    if (!device_ && !failed_) {
      WindowBackend& w = *session_.windows;
      const RECT screen{
          w.GetSystemMetrics(SM_XVIRTUALSCREEN), w.GetSystemMetrics(SM_YVIRTUALSCREEN),
          w.GetSystemMetrics(SM_XVIRTUALSCREEN) + w.GetSystemMetrics(SM_CXVIRTUALSCREEN),
          w.GetSystemMetrics(SM_YVIRTUALSCREEN) + w.GetSystemMetrics(SM_CYVIRTUALSCREEN)};
      std::string error;
      device_ = Device::Create(kDevicePath, screen, &error);
      if (device_)
        events_ = std::make_unique<InputEvents>(screen);
      else
        std::fprintf(stderr, "tarvel: no input device for other programs: %s\n", error.c_str());
      failed_ = !device_;
    }
    return events_.get();
  }

  void Send(const std::vector<InputEvent>& events) {
    if (device_) device_->Send(events);
  }

  // What is held is let go, then the device goes (nothing is left for later).
  void End() {
    if (device_) device_->Send(events_->ReleaseAll());
    device_.reset();
    ended_ = true;
  }

  // Where the pointer is: where the session last saw it (over our own surfaces) when that
  // changed since we last looked (the user moved it), else where we put it.
  POINT From() {
    POINT seen{};
    if (session_.pointer->GetCursorPos(&seen) && seen_ != seen) {
      seen_ = seen;
      at_ = seen;
    }
    return at_;
  }
  void Moved(POINT to) { at_ = to; }

 private:
  const Services session_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<InputEvents> events_;
  std::optional<POINT> seen_;
  POINT at_{};
  bool failed_ = false, ended_ = false;
};

class UinputPointer final : public PointerBackend {
 public:
  explicit UinputPointer(Control& control) : control_(control) {}
  bool GetCursorPos(POINT* point) override {
    *point = control_.From();
    return true;
  }
  bool SetCursorPos(std::int32_t x, std::int32_t y) override {
    InputEvents* events = control_.Events();
    if (events == nullptr) return false;
    control_.From();
    control_.Send(events->MoveTo(POINT{x, y}));
    control_.Moved(events->Position());
    return true;
  }
  void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                   std::uintptr_t) override {
    InputEvents* events = control_.Events();
    if (events == nullptr) return;
    control_.Send(events->Mouse(flags, dx, dy, data, control_.From()));
    if ((flags & MOUSEEVENTF_MOVE) != 0) control_.Moved(events->Position());
  }

 private:
  Control& control_;
};

class UinputKeyboard final : public KeyboardBackend {
 public:
  explicit UinputKeyboard(Control& control) : control_(control) {}
  void keybd_event(std::uint8_t vk, std::uint8_t, std::uint32_t flags, std::uintptr_t) override {
    if (InputEvents* events = control_.Events())
      control_.Send(events->Key(vk, (flags & KEYEVENTF_KEYUP) == 0));
  }
  std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) override {
    return mapType == MAPVK_VK_TO_VSC ? linux_shared::UsKeyCode(code) : 0;
  }

 private:
  Control& control_;
};

// The session's own, but for what the device changes: it offers input for other programs,
// and lets go of it at exit.
class UinputSession final : public SessionBackend {
 public:
  UinputSession(SessionBackend& session, Control& control) : session_(session), control_(control) {}
  DisplayClaim ClaimDisplay() override { return session_.ClaimDisplay(); }
  // Called at start, when the world hands the gamepad to the desktop: the device is made now,
  // so that the compositor has taken it in before its first event.
  void ReleaseHeldSimulatedInput() override {
    session_.ReleaseHeldSimulatedInput();
    control_.Events();
  }
  std::string SessionNotice() override { return session_.SessionNotice(); }
  std::string DesktopControlNotice() override { return "No window control"; }
  bool SimulatedInputOffered() override { return true; }
  void WorldPaused() override { session_.WorldPaused(); }
  void BeforeExit() override {
    control_.End();
    session_.BeforeExit();
  }

 private:
  SessionBackend& session_;
  Control& control_;
};

}  // namespace

bool ServesWith(const Services& chosen, const std::string& path) {
  if (chosen.session == nullptr || chosen.session->SimulatedInputOffered()) return false;
  int error = 0;
  if (Writable(path, &error)) return true;
  std::fprintf(stderr, "tarvel: %s\n", AccessAdvice(path, error).c_str());
  return false;
}

bool Serves(const Services& chosen) {
  return ServesWith(chosen, kDevicePath);
}

void Provide(Services& set) {
  // Made once for the process, over the services chosen so far.
  static auto* control = new Control(set);
  static auto* pointer = new UinputPointer(*control);
  static auto* keyboard = new UinputKeyboard(*control);
  static auto* session = new UinputSession(*set.session, *control);
  set.pointer = pointer;
  set.keyboard = keyboard;
  set.session = session;
  std::fprintf(stderr,
               "tarvel: the gamepad's pointer, buttons, wheel and keys reach other programs "
               "through an input device of its own (%s)\n",
               kDevicePath);
}

}  // namespace platform::uinput
