// Shell and foreground watching over the platform's window services.
#include "desktop/modShellWatch.h"

#include "core/shared_state.h"
#include "platform/windows.h"

namespace desktop {

namespace {

constexpr int kTextBuffer = 260;

// The gates each role of the window in front sets (the table of modShellWatch.h).
struct ForegroundRule {
  platform::WindowRole role;
  bool simulateInput;
  bool pointerFrozen;
};
constexpr ForegroundRule kForegroundRules[] = {
    {platform::WindowRole::Ordinary, true, false},
    {platform::WindowRole::ShellPopup, true, true},
    {platform::WindowRole::VolumeDisplay, true, false},
    {platform::WindowRole::GamepadProgram, false, false},
};

bool StyleHas(platform::HWND w, std::int32_t bit) {
  return (platform::GetWindowLongA(w, platform::GWL_STYLE) & bit) != 0;
}

}  // namespace

platform::HWND FindShellDesktop() {
  return platform::FindWindowA("Progman", "Program Manager");
}

platform::HWND FindAnyShellDesktop() {
  return platform::FindWindowA("Progman", nullptr);
}

platform::HWND FindTaskbar(const char* caption) {
  return platform::FindWindowA("Shell_TrayWnd", caption);
}

platform::HWND FindDesktopWorker() {
  return platform::FindWindowA("WorkerW", nullptr);
}

platform::HWND FindLauncherSibling() {
  return platform::FindWindowA("ThunderRT6FormDC", "Tarvel Launcher");
}

platform::HWND FindWallpaperSibling() {
  return platform::FindWindowA("ThunderRT6FormDC", "Tarvel Wallpaper");
}

platform::HWND FindStartMenuSibling() {
  return platform::FindWindowA("ThunderRT6FormDC", "Start Menu");
}

bool IsModernWindow(platform::HWND w) {
  return platform::GetWindowRole(w) != platform::WindowRole::Ordinary;
}

WindowInfo GetWindowInfo(platform::HWND w, bool wantText, bool wantClass) {
  WindowInfo info;
  char buffer[kTextBuffer];
  if (wantText) info.Text.assign(buffer, platform::GetWindowTextA(w, buffer, kTextBuffer));
  if (wantClass) info.ClassName.assign(buffer, platform::GetClassNameA(w, buffer, kTextBuffer));
  return info;
}

std::string GetWindowTitle(platform::HWND w) {
  return GetWindowInfo(w, true, false).Text;
}

void ClassifyForeground(platform::HWND w) {
  if (!platform::IsWindow(w)) w = platform::GetForegroundWindow();
  const platform::WindowRole role = platform::GetWindowRole(w);
  for (const ForegroundRule& rule : kForegroundRules) {
    if (rule.role != role) continue;
    core::SimulateInput = rule.simulateInput;
    core::PointerFrozen = rule.pointerFrozen;
  }
  if (role == platform::WindowRole::GamepadProgram) core::BackHeld = false;
}

void ReturnToDesktop() {
  core::SimulateInput = true;
  core::PointerFrozen = false;
  const platform::HWND f = platform::GetForegroundWindow();
  if (IsModernWindow(f)) SetStyleNoActivate(f);
  const platform::HWND taskbar = FindTaskbar(nullptr);
  if (platform::IsWindow(taskbar)) platform::SetForegroundWindow(taskbar);
  const platform::HWND shellDesktop = FindShellDesktop();
  platform::SetForegroundWindow(platform::IsWindow(shellDesktop) ? shellDesktop
                                                                 : platform::GetDesktopWindow());
}

std::int32_t SetStyleNoActivate(platform::HWND hWnd) {
  const std::int32_t style = platform::GetWindowLongA(hWnd, platform::GWL_EXSTYLE);
  if ((style & platform::WS_EX_NOACTIVATE) != 0) return 0;
  return platform::SetWindowLongA(hWnd, platform::GWL_EXSTYLE, style | platform::WS_EX_NOACTIVATE);
}

bool IsShellAppForeground() {
  const platform::HWND f = platform::GetForegroundWindow();
  return platform::IsWindow(f) && IsModernWindow(f);
}

bool IsAppFrameForeground() {
  const platform::HWND f = platform::GetForegroundWindow();
  return platform::IsWindow(f) &&
         platform::GetWindowRole(f) == platform::WindowRole::GamepadProgram;
}

platform::HWND TopWindowAtPoint(platform::POINT point) {
  return platform::GetAncestor(platform::WindowFromPoint(point), platform::GA_ROOT);
}

bool HasSizingBorder(platform::HWND w) {
  return StyleHas(w, platform::WS_THICKFRAME);
}

bool HasMaximizeBox(platform::HWND w) {
  return StyleHas(w, platform::WS_MAXIMIZEBOX);
}

bool HasMinimizeBox(platform::HWND w) {
  return StyleHas(w, platform::WS_MINIMIZEBOX);
}

int VirtualScreenWidth() {
  return platform::GetSystemMetrics(platform::SM_CXVIRTUALSCREEN);
}

int VirtualScreenHeight() {
  return platform::GetSystemMetrics(platform::SM_CYVIRTUALSCREEN);
}

}  // namespace desktop
