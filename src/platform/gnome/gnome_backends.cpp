// GNOME's remote desktop as the pointer and keyboard for other programs, and the focused
// window as the one window the shortcuts act on: closed, maximised (toggled where the session
// binds it), minimised, moved and sized with the keyboard (begin-move or begin-resize, then an
// arrow key per step of the window manager's, Return after a quiet quarter second). Its
// frame is a notional one, the screen's, moved by the steps asked for.
#include "platform/gnome/gnome_backends.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "platform/gnome/active_window.h"
#include "platform/gnome/key_bindings.h"
#include "platform/gnome/remote_desktop.h"
#include "platform/hook_backend.h"
#include "platform/keyboard_input.h"
#include "platform/linux/keysym_vk.h"
#include "platform/linux/us_keymap.h"
#include "platform/linux/wheel_notches.h"
#include "platform/loop.h"
#include "platform/pointer.h"
#include "platform/session.h"
#include "platform/shell_windows.h"
#include "platform/windows.h"

namespace platform::gnome {

namespace {

// The window manager moves a window by this many pixels an arrow key in a keyboard move.
constexpr int kKeyboardStep = 10;
constexpr std::uint32_t kMoveQuietMs = 250;

// What this process holds through the remote desktop, let go at exit.
struct Held {
  std::set<std::int32_t> buttons;
  std::set<std::uint32_t> keys;
};

Held& H() {
  static auto* held = new Held;  // lives for the whole process
  return *held;
}

void Key(std::uint32_t keysym, bool down) {
  if (down)
    H().keys.insert(keysym);
  else
    H().keys.erase(keysym);
  KeySym(keysym, down);
}

void Strike(std::uint32_t keysym) {
  Key(keysym, true);
  Key(keysym, false);
}

// The binding struck as the user's keys strike it; false where it is not bound.
bool SendBinding(const char* name) {
  const std::optional<Shortcut> s = WmBinding(name);
  if (!s) return false;
  for (std::uint32_t m : s->modifiers) Key(m, true);
  Strike(s->key);
  for (auto m = s->modifiers.rbegin(); m != s->modifiers.rend(); ++m) Key(*m, false);
  return true;
}

void ReleaseAll() {
  const Held held = H();
  for (std::int32_t button : held.buttons) PointerButton(button, false);
  for (std::uint32_t key : held.keys) KeySym(key, false);
  H() = Held{};
}

class RemotePointer final : public PointerBackend {
 public:
  explicit RemotePointer(const Services& session) : session_(session) {}
  bool GetCursorPos(POINT* point) override {
    *point = From();
    return true;
  }
  // Only relative motion reaches the compositor: by the difference from where it is.
  bool SetCursorPos(std::int32_t x, std::int32_t y) override {
    if (!StartRemoteDesktop()) return false;
    MoveBy(x - From().x, y - From().y);
    return true;
  }
  void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                   std::uintptr_t) override {
    if (!StartRemoteDesktop()) return;
    if ((flags & MOUSEEVENTF_MOVE) != 0) MoveBy(dx, dy);
    const struct {
      std::uint32_t flag;
      std::int32_t button;
      bool down;
    } buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, BTN_LEFT, true},     {MOUSEEVENTF_LEFTUP, BTN_LEFT, false},
        {MOUSEEVENTF_RIGHTDOWN, BTN_RIGHT, true},   {MOUSEEVENTF_RIGHTUP, BTN_RIGHT, false},
        {MOUSEEVENTF_MIDDLEDOWN, BTN_MIDDLE, true}, {MOUSEEVENTF_MIDDLEUP, BTN_MIDDLE, false}};
    for (const auto& b : buttons) {
      if ((flags & b.flag) == 0) continue;
      if (b.down)
        H().buttons.insert(b.button);
      else
        H().buttons.erase(b.button);
      PointerButton(b.button, b.down);
    }
    // Away from the user is up on the wheel, a negative step.
    if ((flags & MOUSEEVENTF_WHEEL) != 0)
      if (const std::int32_t n = vertical_.Take(-data)) PointerWheel(false, n);
    if ((flags & MOUSEEVENTF_HWHEEL) != 0)
      if (const std::int32_t n = horizontal_.Take(data)) PointerWheel(true, n);
  }

 private:
  // Where the pointer is: where the session last saw it over our surfaces, else where we put it.
  POINT From() {
    POINT seen{};
    if (session_.pointer->GetCursorPos(&seen) && seen_ != seen) {
      seen_ = seen;
      at_ = seen;
    }
    return at_;
  }
  // The whole step goes out: where the pointer is may be out of date (it moved over other
  // programs' windows), and the compositor keeps it on the screen itself. The notional
  // position stays within the screen, as the compositor's does.
  void MoveBy(std::int32_t dx, std::int32_t dy) {
    if (dx == 0 && dy == 0) return;
    PointerMotion(dx, dy);
    const POINT from = From();
    const int width = session_.windows->GetSystemMetrics(SM_CXSCREEN);
    const int height = session_.windows->GetSystemMetrics(SM_CYSCREEN);
    at_ = POINT{from.x + dx, from.y + dy};
    if (width > 0 && height > 0) {
      at_.x = std::clamp(at_.x, 0, width - 1);
      at_.y = std::clamp(at_.y, 0, height - 1);
    }
  }

  const Services session_;
  std::optional<POINT> seen_;
  POINT at_{};
  linux_shared::WheelNotches vertical_, horizontal_;
};

class RemoteKeyboard final : public KeyboardBackend {
 public:
  void keybd_event(std::uint8_t vk, std::uint8_t, std::uint32_t flags, std::uintptr_t) override {
    const auto keysym = static_cast<std::uint32_t>(x11::KeysymFromVirtualKey(vk));
    if (keysym == 0 || !StartRemoteDesktop()) return;
    Key(keysym, (flags & KEYEVENTF_KEYUP) == 0);
  }
  std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) override {
    return mapType == MAPVK_VK_TO_VSC ? linux_shared::UsKeyCode(code) : 0;
  }
};

// A keyboard move or resize of the focused window: the steps asked for, struck as arrow keys
// as whole steps of the window manager's add up.
class KeyboardDrag {
 public:
  bool Drive(bool sizing, int dx, int dy) {
    if (timer_ != 0 && sizing != sizing_) End();
    if (timer_ == 0) {
      if (!SendBinding(sizing ? "begin-resize" : "begin-move")) return false;
      sizing_ = sizing;
      pendingX_ = pendingY_ = 0;
    } else {
      KillTimer(0, timer_);
    }
    timer_ = SetTimer(0, 0, kMoveQuietMs, &OnQuiet);
    pendingX_ += dx;
    pendingY_ += dy;
    for (; pendingX_ >= kKeyboardStep; pendingX_ -= kKeyboardStep) Strike(XKB_KEY_Right);
    for (; pendingX_ <= -kKeyboardStep; pendingX_ += kKeyboardStep) Strike(XKB_KEY_Left);
    for (; pendingY_ >= kKeyboardStep; pendingY_ -= kKeyboardStep) Strike(XKB_KEY_Down);
    for (; pendingY_ <= -kKeyboardStep; pendingY_ += kKeyboardStep) Strike(XKB_KEY_Up);
    return true;
  }
  void End() {
    if (timer_ == 0) return;
    KillTimer(0, timer_);
    timer_ = 0;
    Strike(XKB_KEY_Return);
  }

 private:
  static void OnQuiet(HWND, std::uint32_t, std::uintptr_t, std::uint32_t);

  std::uintptr_t timer_ = 0;
  bool sizing_ = false;
  int pendingX_ = 0, pendingY_ = 0;
};

KeyboardDrag& Drag() {
  static auto* drag = new KeyboardDrag;
  return *drag;
}

void KeyboardDrag::OnQuiet(HWND, std::uint32_t, std::uintptr_t, std::uint32_t) {
  Drag().End();
}

// The session's windows, and the focused window as a window whose frame is the notional one.
class FocusedWindowWindows final : public WindowBackend {
 public:
  explicit FocusedWindowWindows(WindowBackend& session) : session_(session) {}
  bool IsWindow(HWND hwnd) override { return hwnd == kFocusedWindow || session_.IsWindow(hwnd); }
  HWND GetDesktopWindow() override { return session_.GetDesktopWindow(); }
  HWND FindWindowA(const char* className, const char* windowName) override {
    return session_.FindWindowA(className, windowName);
  }
  bool GetWindowRect(HWND hwnd, RECT* rect) override {
    if (hwnd != kFocusedWindow) return session_.GetWindowRect(hwnd, rect);
    *rect = Frame();
    return true;
  }
  // The window manager refuses what the window does not allow.
  std::int32_t GetWindowLongA(HWND hwnd, int index) override {
    if (hwnd != kFocusedWindow) return session_.GetWindowLongA(hwnd, index);
    return index == GWL_STYLE ? WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX : 0;
  }
  std::int32_t SetWindowLongA(HWND hwnd, int index, std::int32_t value) override {
    return session_.SetWindowLongA(hwnd, index, value);
  }
  bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) override {
    if (hwnd != kFocusedWindow) return session_.MoveWindow(hwnd, x, y, width, height, repaint);
    const RECT f = Frame();
    const int dw = width - (f.right - f.left), dh = height - (f.bottom - f.top);
    const bool sizing = dw != 0 || dh != 0;
    if (!Drag().Drive(sizing, sizing ? dw : x - f.left, sizing ? dh : y - f.top)) return false;
    frame_ = RECT{x, y, x + width, y + height};
    return true;
  }
  bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override {
    if (hwnd == kFocusedWindow) return false;
    return session_.SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags);
  }
  int GetSystemMetrics(int index) override { return session_.GetSystemMetrics(index); }

 private:
  RECT Frame() {
    if (!frame_)
      frame_ = RECT{0, 0, session_.GetSystemMetrics(SM_CXSCREEN),
                    session_.GetSystemMetrics(SM_CYSCREEN)};
    return *frame_;
  }

  WindowBackend& session_;
  std::optional<RECT> frame_;
};

// The session's list of windows (our own forms), with the focused window in front of it.
class ShortcutWindows final : public ShellWindowBackend {
 public:
  explicit ShortcutWindows(ShellWindowBackend& session) : session_(session) {}
  HWND GetForegroundWindow() override {
    const HWND f = session_.GetForegroundWindow();
    return f != 0 ? f : kFocusedWindow;
  }
  bool SetForegroundWindow(HWND hwnd) override {
    return hwnd == kFocusedWindow || session_.SetForegroundWindow(hwnd);
  }
  HWND WindowFromPoint(POINT) override { return GetForegroundWindow(); }
  HWND GetAncestor(HWND hwnd, std::uint32_t flags) override {
    return hwnd == kFocusedWindow ? hwnd : session_.GetAncestor(hwnd, flags);
  }
  // Its title and its program's name, where the accessibility bus reported them.
  std::string WindowText(HWND hwnd) override {
    if (hwnd != kFocusedWindow) return session_.WindowText(hwnd);
    const auto active = ReportedActiveWindow();
    return active ? active->title : "";
  }
  std::string ClassName(HWND hwnd) override {
    if (hwnd != kFocusedWindow) return session_.ClassName(hwnd);
    const auto active = ReportedActiveWindow();
    return active ? active->application : "";
  }
  ProcessIdentity ConfirmedOwnerOf(HWND hwnd) override {
    return hwnd == kFocusedWindow ? ProcessIdentity{} : session_.ConfirmedOwnerOf(hwnd);
  }
  bool IsSessionWindow(HWND hwnd) override {
    return hwnd != kFocusedWindow && session_.IsSessionWindow(hwnd);
  }
  // Its state is not told either: maximising toggles where the session binds a toggle.
  bool ShowWindow(HWND hwnd, int command) override {
    if (hwnd != kFocusedWindow) return session_.ShowWindow(hwnd, command);
    Drag().End();
    switch (command) {
      case SW_SHOWMINIMIZED:
        return SendBinding("minimize");
      case SW_SHOWMAXIMIZED:
        return SendBinding("toggle-maximized") || SendBinding("maximize");
      case SW_RESTORE:
        return SendBinding("unmaximize");
      default:
        return false;
    }
  }
  bool IsZoomed(HWND hwnd) override { return hwnd != kFocusedWindow && session_.IsZoomed(hwnd); }
  bool IsIconic(HWND hwnd) override { return hwnd != kFocusedWindow && session_.IsIconic(hwnd); }
  bool RequestClose(HWND hwnd, std::uint32_t timeoutMs) override {
    if (hwnd != kFocusedWindow) return session_.RequestClose(hwnd, timeoutMs);
    Drag().End();
    return SendBinding("close");
  }
  // The shell's own windows are its pop-ups; a program that holds a game controller open
  // reads the pad itself. Unknown windows are ordinary.
  WindowRole RoleOf(HWND hwnd) override {
    if (hwnd != kFocusedWindow) return session_.RoleOf(hwnd);
    const auto active = ReportedActiveWindow();
    if (!active) return WindowRole::Ordinary;
    if (active->shell) return WindowRole::ShellPopup;
    return ProgramReadsGamepad(active->pid) ? WindowRole::GamepadProgram : WindowRole::Ordinary;
  }

 private:
  ShellWindowBackend& session_;
};

// The session's hooks, and a foreground change for each window the accessibility bus reports
// activated.
class ActivationHooks final : public HookBackend {
 public:
  explicit ActivationHooks(HookBackend& session) : session_(session) {}
  bool StartKeys() override { return session_.StartKeys(); }
  void StopKeys() override { session_.StopKeys(); }
  bool StartForeground() override {
    const bool session = session_.StartForeground();
    delivering_ = WatchActiveWindow(&Deliver);
    return session || delivering_;
  }
  void StopForeground() override {
    session_.StopForeground();
    if (delivering_) WatchActiveWindow(nullptr);
    delivering_ = false;
  }

 private:
  static void Deliver() {
    DeliverWinEvent(EVENT_SYSTEM_FOREGROUND, kFocusedWindow, GetTickCount());
  }

  HookBackend& session_;
  bool delivering_ = false;
};

// The session's own, but for what the remote desktop changes: it offers input for other
// programs and window control by shortcuts, and lets go of what it holds at exit.
class RemoteSession final : public SessionBackend {
 public:
  explicit RemoteSession(SessionBackend& session) : session_(session) {}
  DisplayClaim ClaimDisplay() override { return session_.ClaimDisplay(); }
  void ReleaseHeldSimulatedInput() override { session_.ReleaseHeldSimulatedInput(); }
  std::string SessionNotice() override { return "No window list"; }
  std::string DesktopControlNotice() override { return ""; }
  bool SimulatedInputOffered() override { return true; }
  void WorldPaused() override { session_.WorldPaused(); }
  void BeforeExit() override {
    Drag().End();
    ReleaseAll();
    session_.BeforeExit();
  }

 private:
  SessionBackend& session_;
};

}  // namespace

bool Serves(const Services& chosen) {
  return chosen.session != nullptr && !chosen.session->SimulatedInputOffered() &&
         RemoteDesktopOffered();
}

void Provide(Services& set) {
  static auto* pointer = new RemotePointer(set);
  static auto* keyboard = new RemoteKeyboard;
  static auto* windows = new FocusedWindowWindows(*set.windows);
  static auto* shellWindows = new ShortcutWindows(*set.shellWindows);
  static auto* session = new RemoteSession(*set.session);
  static auto* hooks = new ActivationHooks(*set.hooks);
  set.pointer = pointer;
  set.keyboard = keyboard;
  set.windows = windows;
  set.shellWindows = shellWindows;
  set.session = session;
  set.hooks = hooks;
  // Activations are followed from the start, so that the window in front is known as soon as
  // one comes to the front.
  const bool watched = WatchActiveWindow(nullptr);
  std::fprintf(stderr,
               "tarvel: the gamepad's pointer, buttons, wheel and keys reach other programs "
               "through GNOME's remote desktop, and it closes, maximises, minimises, moves and "
               "sizes the focused window with the session's own shortcuts; %s, and lowering "
               "windows and ending programs by their process are not available\n",
               watched ? "which window that is and its program come from the accessibility bus, "
                         "for the programs that report to it"
                       : "which window that is and its program are not told (no accessibility "
                         "bus runs)");
}

}  // namespace platform::gnome
