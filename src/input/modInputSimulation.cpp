// The desktop actions of the gamepad, over the platform's simulated input and window
// services, gated by shell watching.
#include "input/modInputSimulation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/shared_state.h"
#include "desktop/modProcesses.h"
#include "desktop/modShellWatch.h"
#include "input/clsXInput.h"
#include "input/modScreenKeyboard.h"
#include "platform/hooks.h"
#include "platform/keyboard_input.h"
#include "platform/pointer.h"
#include "platform/session.h"
#include "platform/shell_windows.h"
#include "platform/windows.h"

namespace input {

SimulationState Simulation;

namespace {

constexpr std::uint8_t VK_ESCAPE = 27;
constexpr std::uint8_t VK_APPS = 93;
constexpr std::uint32_t kCloseTimeoutMs = 400;

// Titles of the shell's notification area, which Esc does not close.
constexpr const char* kNotificationAreaTitles[] = {"action center",
                                                   "windows shell experience host"};

void KeyEvent(std::uint8_t vk, bool up) {
  platform::keybd_event(vk, static_cast<std::uint8_t>(platform::MapVirtualKeyA(vk, 0)),
                        up ? platform::KEYEVENTF_KEYUP : 0, platform::SimulatedInputMark);
}

void KeyStroke(std::uint8_t vk) {
  KeyEvent(vk, false);
  KeyEvent(vk, true);
}

void Mouse(std::uint32_t flags) {
  platform::mouse_event(flags, 0, 0, 0, platform::SimulatedInputMark);
}

std::int32_t RoundEven(double v) {
  return static_cast<std::int32_t>(std::nearbyint(v));
}

std::string TrimmedLower(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  std::string t = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t;
}

// The gates as the window in front sets them now: a program that reads the gamepad may have
// left the front since the last classification.
bool MaySimulate() {
  desktop::ClassifyForeground(0);
  return core::SimulateInput;
}

// The top-level window under the pointer that the closing actions may act on, else 0.
platform::HWND WindowToClose() {
  if (!MaySimulate()) return 0;
  platform::POINT at;
  if (!platform::GetCursorPos(&at)) return 0;
  const platform::HWND w = desktop::TopWindowAtPoint(at);
  if (w == 0 || !platform::IsWindow(w) || w == ControlHost.hWnd || IsRefusedWindow(w)) return 0;
  return w;
}

// The top-level window under the pointer for the reordering actions (DragTarget cleared),
// 0 when they must not act.
platform::HWND WindowToReorder() {
  if (!MaySimulate()) return 0;
  core::DragTarget = 0;
  if (core::PointerFrozen) return 0;
  platform::POINT at;
  if (!platform::GetCursorPos(&at)) return 0;
  const platform::HWND w = desktop::TopWindowAtPoint(at);
  if (!platform::IsWindow(w) || w == platform::GetDesktopWindow()) return 0;
  return w;
}

std::int32_t ZOrder(platform::HWND w, platform::HWND insertAfter, bool show) {
  return ControlHost.SetWindowZOrder
             ? ControlHost.SetWindowZOrder(w, insertAfter, 0, 0, 0, 0, show, false)
             : 0;
}

// The window the shoulders act on: DragTarget, else the window in front (which becomes it).
platform::HWND ShoulderTarget() {
  if (!platform::IsWindow(core::DragTarget)) core::DragTarget = platform::GetForegroundWindow();
  return core::DragTarget;
}

void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

bool IsRefusedWindow(platform::HWND w) {
  const platform::HWND refused[] = {desktop::FindShellDesktop(),    desktop::FindAnyShellDesktop(),
                                    desktop::FindTaskbar(""),       desktop::FindTaskbar(nullptr),
                                    desktop::FindDesktopWorker(),   platform::GetDesktopWindow(),
                                    desktop::FindLauncherSibling(), desktop::FindWallpaperSibling(),
                                    desktop::FindStartMenuSibling()};
  return std::find(std::begin(refused), std::end(refused), w) != std::end(refused) ||
         platform::IsSessionWindow(w);
}

void PadPrimaryPress() {
  if (!MaySimulate()) return;
  if (core::PointerFrozen || desktop::IsAppFrameForeground()) return;
  if (core::DesktopMode) {
    Mouse(platform::MOUSEEVENTF_LEFTDOWN);
    SimLeftDown = true;
  } else {
    Call(ControlHost.Fire);
  }
}

void PadPrimaryRelease() {
  if (!SimLeftDown) return;
  Mouse(platform::MOUSEEVENTF_LEFTUP);
  SimLeftDown = false;
}

void PadCancel() {
  desktop::KillProcessByName("TarvelContextMenu.exe");
  if (core::DesktopMode) SendEscape();
}

void SendEscape() {
  const platform::HWND f = platform::GetForegroundWindow();
  if (platform::IsWindow(f)) {
    const std::string c = desktop::GetWindowInfo(f, false, true).ClassName;
    if (c.empty() || platform::GetWindowRole(f) == platform::WindowRole::ShellPopup) {
      const std::string t = TrimmedLower(desktop::GetWindowInfo(f, true, false).Text);
      for (const char* title : kNotificationAreaTitles) {
        if (t != title) continue;
        PressWinB();
        return;
      }
    }
  }
  if (MaySimulate()) KeyStroke(VK_ESCAPE);
}

// Linux desktops have no common key that moves the focus to the panel's notification area,
// and a stroke of Super with B may start something else there: nothing is sent.
void PressWinB() {}

void PadCloseWindow() {
  if (!core::DesktopMode) return;
  if (core::BackHeld)
    KillWindowUnderCursor();
  else
    CloseWindowUnderCursor();
}

void CloseWindowUnderCursor() {
  const platform::HWND w = WindowToClose();
  if (w == 0) return;
  PendingClose = w;
  CloseRequest();
}

void CloseRequest() {
  if (!platform::IsWindow(PendingClose)) return;
  std::uintptr_t result = 0;
  platform::SendMessageTimeoutA(PendingClose, platform::WM_CLOSE, 0, 0, platform::SMTO_ABORTIFHUNG,
                                kCloseTimeoutMs, &result);
  PendingClose = 0;
}

void KillWindowUnderCursor() {
  const platform::HWND w = WindowToClose();
  if (w == 0) return;
  PendingClose = w;
  const platform::ProcessIdentity owner = platform::GetWindowThreadProcessId(w);
  if (owner.processId != 0) {
    platform::TerminateWindowProcess(w, owner);
    PendingClose = 0;
  } else {
    CloseRequest();
  }
}

void ToggleDesktopMode() {
  if (core::DesktopMode) {
    ReleaseSimulatedInput();
    core::DesktopMode = false;
    Call(ControlHost.MeasureScreen);
    if (ControlHost.ScreenCentre) {
      const platform::POINT centre = ControlHost.ScreenCentre();
      platform::SetCursorPos(centre.x, centre.y);
    }
    core::WorldActive = true;
  } else {
    Call(ControlHost.ResetInputState);
    core::WorldActive = false;
    platform::WorldPaused();
  }
}

void PadSecondaryClick() {
  if (!core::DesktopMode) {
    core::RightClickPending = true;
    Call(ControlHost.Fire);
    return;
  }
  // The pop-up may have opened since the last classification.
  if (!MaySimulate()) return;
  if (core::PointerFrozen) {
    KeyStroke(VK_APPS);
  } else {
    Mouse(platform::MOUSEEVENTF_RIGHTDOWN);
    Mouse(platform::MOUSEEVENTF_RIGHTUP);
  }
}

void PressArrowKey(std::int32_t vk) {
  if (!MaySimulate()) return;
  if (!core::PointerFrozen && !desktop::IsShellAppForeground())
    KeyStroke(static_cast<std::uint8_t>(vk));
}

void SendWindowBack() {
  const platform::HWND w = WindowToReorder();
  if (w == 0) return;
  if (w == desktop::FindLauncherSibling()) {
    ZOrder(w, platform::HWND_NOTOPMOST, true);
    return;
  }
  if (w != ControlHost.hWnd && IsRefusedWindow(w)) return;
  core::DragTarget = w == ControlHost.hWnd ? 0 : w;
  ZOrder(w, platform::HWND_NOTOPMOST, true);
  ZOrder(w, platform::HWND_BOTTOM, false);
  ZOrder(ControlHost.hWnd, platform::HWND_BOTTOM, false);
}

void BringWindowFront() {
  const platform::HWND w = WindowToReorder();
  if (w == 0) return;
  const platform::HWND launcher = desktop::FindLauncherSibling();
  if (w == launcher) {
    ZOrder(w, platform::HWND_TOPMOST, true);
    return;
  }
  if (w == ControlHost.hWnd || IsRefusedWindow(w)) return;
  core::DragTarget = w;
  ZOrder(w, platform::HWND_TOPMOST, true);
  ZOrder(w, platform::HWND_NOTOPMOST, true);
  platform::SetForegroundWindow(w);
}

void MaximizeTarget() {
  const platform::HWND t = ShoulderTarget();
  if (platform::IsZoomed(t) || platform::IsIconic(t))
    platform::ShowWindow(t, platform::SW_RESTORE);
  else if (t != ControlHost.hWnd && desktop::HasMaximizeBox(t))
    platform::ShowWindow(t, platform::SW_SHOWMAXIMIZED);
}

void MinimizeTarget() {
  const platform::HWND t = ShoulderTarget();
  if (desktop::HasMinimizeBox(t)) platform::ShowWindow(t, platform::SW_SHOWMINIMIZED);
}

void ScrollFromTriggers(bool leftTrigger) {
  const std::int32_t lt = PadState.Gamepad.bLeftTrigger;
  const std::int32_t rt = PadState.Gamepad.bRightTrigger;
  // Both triggers let go: the next full press starts its run from the beginning.
  if (lt == 0 && rt == 0) ScrollRun = 0;
  if (!ControlHost.SticksAtRest || !ControlHost.SticksAtRest() || !MaySimulate()) return;
  const std::int32_t p = leftTrigger ? lt : rt;
  const std::int32_t q = leftTrigger ? rt : lt;
  if (q >= p) return;
  std::int32_t c = p - q;
  if (c != 255) {
    ScrollRun = 0;
  } else {
    c = (255 + ScrollRun) * 2;
    ++ScrollRun;
  }
  std::int32_t s = RoundEven(c * ScrollSpeed);
  s = RoundEven(s / 2.0);
  const std::int32_t step = leftTrigger ? s : -s;
  if (core::BackHeld)
    platform::mouse_event(platform::MOUSEEVENTF_HWHEEL, 0, 0, -step,
                          platform::GetMessageExtraInfo());
  else
    platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, step, platform::GetMessageExtraInfo());
}

void ReleaseSimulatedInput() {
  PadPrimaryRelease();
  CloseScreenKeyboard();
}

}  // namespace input
