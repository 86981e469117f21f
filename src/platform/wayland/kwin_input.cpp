// KWin's fake input: authenticated once, then absolute motion over the output (so that the
// position we keep is the one the compositor has), buttons and keys by their evdev codes, and
// wheel notches as the axis values a wheel gives. What is held is kept, to be let go at exit.
// An interactive move or resize ends before any input but motion.
#include "platform/wayland/kwin_input.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <set>

#include "fake-input-client.h"
#include "platform/linux/us_keymap.h"
#include "platform/loop.h"
#include "platform/wayland/simulated_pointer.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"

namespace platform::wayland {

namespace {

// The axis value of one wheel notch as libinput reports a wheel (degrees).
constexpr int kNotchValue = 15;
// How long an interactive move or resize waits for more motion.
constexpr std::uint32_t kInteractiveQuietMs = 250;

struct FakeInput {
  bool authenticated = false;
  std::set<std::uint32_t> keys;         // evdev codes held
  std::uintptr_t interactiveTimer = 0;  // nonzero while a move or resize runs
};

FakeInput& F() {
  static auto* state = new FakeInput;  // lives for the whole process
  return *state;
}

// The interface, authenticated on first use; nullptr where KWin does not offer it.
org_kde_kwin_fake_input* Device() {
  org_kde_kwin_fake_input* device = Session().fakeInput;
  if (device != nullptr && !F().authenticated) {
    org_kde_kwin_fake_input_authenticate(device, "Tarvel", "the gamepad drives the desktop");
    F().authenticated = true;
  }
  return device;
}

void Key(std::uint32_t evdev, bool down) {
  if (down)
    F().keys.insert(evdev);
  else
    F().keys.erase(evdev);
  org_kde_kwin_fake_input_keyboard_key(
      Session().fakeInput, evdev,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void OnInteractiveQuiet(HWND, std::uint32_t, std::uintptr_t, std::uint32_t) {
  EndInteractive();
}

class FakePointer final : public SimulatedPointer {
 private:
  bool Ready() override { return Device() != nullptr; }
  void MoveDevice(std::int32_t x, std::int32_t y) override {
    org_kde_kwin_fake_input_pointer_motion_absolute(Session().fakeInput, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
  }
  void ButtonDevice(std::uint32_t code, bool down) override {
    org_kde_kwin_fake_input_button(
        Session().fakeInput, code,
        down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  }
  void WheelDevice(std::uint32_t axis, std::int32_t notches) override {
    org_kde_kwin_fake_input_axis(Session().fakeInput, axis,
                                 wl_fixed_from_int(kNotchValue * notches));
  }
  // Other input ends an interactive move or resize.
  void BeforeButtons() override { EndInteractive(); }
};

class FakeKeyboard final : public KeyboardBackend {
 public:
  void keybd_event(std::uint8_t vk, std::uint8_t, std::uint32_t flags, std::uintptr_t) override {
    const std::uint32_t code = linux_shared::UsKeyCode(vk);
    if (code == 0 || Device() == nullptr) return;
    EndInteractive();
    Key(code - 8, (flags & KEYEVENTF_KEYUP) == 0);
    Flush();
  }
  std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) override {
    return mapType == MAPVK_VK_TO_VSC ? linux_shared::UsKeyCode(code) : 0;
  }
};

FakePointer& Pointer() {
  static auto* backend = new FakePointer;  // lives for the whole process
  return *backend;
}

}  // namespace

PointerBackend& KWinPointer() {
  return Pointer();
}

KeyboardBackend& KWinKeyboard() {
  static auto* backend = new FakeKeyboard;
  return *backend;
}

void EndInteractive() {
  if (F().interactiveTimer == 0) return;
  KillTimer(0, F().interactiveTimer);
  F().interactiveTimer = 0;
  Key(KEY_ENTER, true);
  Key(KEY_ENTER, false);
  Flush();
}

void BeginInteractive(POINT pointerAt) {
  NotePointerPosition(pointerAt);
  F().interactiveTimer = SetTimer(0, 0, kInteractiveQuietMs, &OnInteractiveQuiet);
}

void DriveInteractive(std::int32_t dx, std::int32_t dy) {
  if (F().interactiveTimer == 0 || Device() == nullptr) return;
  KillTimer(0, F().interactiveTimer);
  F().interactiveTimer = SetTimer(0, 0, kInteractiveQuietMs, &OnInteractiveQuiet);
  org_kde_kwin_fake_input_pointer_motion(Session().fakeInput, wl_fixed_from_int(dx),
                                         wl_fixed_from_int(dy));
  const POINT at = PointerPosition();
  NotePointerPosition(POINT{at.x + dx, at.y + dy});
  Flush();
}

bool InteractiveRunning() {
  return F().interactiveTimer != 0;
}

void ReleaseKWinInput() {
  if (Session().fakeInput == nullptr) return;
  EndInteractive();
  Pointer().ReleaseAll();
  const std::set<std::uint32_t> keys = F().keys;
  for (std::uint32_t code : keys) Key(code, false);
  Flush();
}

}  // namespace platform::wayland
