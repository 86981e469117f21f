// The in-memory shell windows.
#include "platform/fake/fake_shell_windows.h"

#include "platform/services.h"

namespace platform::fake {

FakeShellWindows::FakeShellWindows(FakeWindows& windows) : windows_(windows) {
  UseService(&Services::shellWindows, this);
}

FakeShellWindows::~FakeShellWindows() {
  UseService(&Services::shellWindows, nullptr);
}

bool FakeShellWindows::SetForegroundWindow(HWND hwnd) {
  if (windows_.Find(hwnd) == nullptr) return false;
  activated.push_back(hwnd);
  foreground = hwnd;
  return true;
}

HWND FakeShellWindows::GetAncestor(HWND hwnd, std::uint32_t) {
  auto it = topLevelOf.find(hwnd);
  return it != topLevelOf.end() ? it->second : hwnd;
}

std::string FakeShellWindows::WindowText(HWND hwnd) {
  FakeWindow* w = windows_.Find(hwnd);
  return w != nullptr ? w->title : "";
}

std::string FakeShellWindows::ClassName(HWND hwnd) {
  FakeWindow* w = windows_.Find(hwnd);
  return w != nullptr ? w->className : "";
}

ProcessIdentity FakeShellWindows::ConfirmedOwnerOf(HWND hwnd) {
  const std::uint32_t pid = state[hwnd].processId;
  const ProcessIdentity owner{pid, pid != 0 ? ProcessStartTime(static_cast<int>(pid)) : 0};
  if (afterOwnerQuery) afterOwnerQuery(hwnd);
  return owner;
}

bool FakeShellWindows::ShowWindow(HWND hwnd, int command) {
  if (windows_.Find(hwnd) == nullptr) return false;
  shown.emplace_back(hwnd, command);
  ShellWindowState& s = state[hwnd];
  if (command == SW_SHOWMINIMIZED) s.iconic = true;
  if (command == SW_SHOWMAXIMIZED) s.zoomed = true;
  if (command == SW_RESTORE) s.iconic = s.zoomed = false;
  return true;
}

bool FakeShellWindows::RequestClose(HWND hwnd, std::uint32_t timeoutMs) {
  if (windows_.Find(hwnd) == nullptr) return false;
  closeRequests.emplace_back(hwnd, timeoutMs);
  return true;
}

}  // namespace platform::fake
