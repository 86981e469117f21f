// The shell-window back end in use and the calls over it.
#include "platform/shell_windows.h"

#include <algorithm>
#include <cstring>

#include "platform/processes.h"
#include "platform/services.h"
#include "platform/windows.h"

namespace platform {

namespace {

int CopyText(const std::string& text, char* buffer, int maxCount) {
  if (buffer == nullptr || maxCount <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), maxCount - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

}  // namespace

ShellWindowBackend& ShellWindows() {
  return Service(&Services::shellWindows);
}

HWND GetForegroundWindow() {
  return ShellWindows().GetForegroundWindow();
}

bool SetForegroundWindow(HWND hwnd) {
  return hwnd != 0 && ShellWindows().SetForegroundWindow(hwnd);
}

HWND WindowFromPoint(POINT point) {
  return ShellWindows().WindowFromPoint(point);
}

HWND GetAncestor(HWND hwnd, std::uint32_t flags) {
  return hwnd != 0 && flags == GA_ROOT ? ShellWindows().GetAncestor(hwnd, flags) : 0;
}

int GetWindowTextA(HWND hwnd, char* buffer, int maxCount) {
  return CopyText(hwnd != 0 ? ShellWindows().WindowText(hwnd) : "", buffer, maxCount);
}

int GetClassNameA(HWND hwnd, char* buffer, int maxCount) {
  return CopyText(hwnd != 0 ? ShellWindows().ClassName(hwnd) : "", buffer, maxCount);
}

ProcessIdentity GetWindowThreadProcessId(HWND hwnd) {
  return hwnd != 0 ? ShellWindows().ConfirmedOwnerOf(hwnd) : ProcessIdentity{};
}

bool TerminateWindowProcess(HWND hwnd, const ProcessIdentity& owner) {
  if (hwnd == 0 || owner.processId == 0) return false;
  const ProcessHandle process(static_cast<int>(owner.processId));
  if (!process.Valid() || !IsWindow(hwnd) || GetWindowThreadProcessId(hwnd) != owner) return false;
  return process.Kill();
}

bool IsSessionWindow(HWND hwnd) {
  return hwnd == 0 || ShellWindows().IsSessionWindow(hwnd);
}

bool ShowWindow(HWND hwnd, int command) {
  return hwnd != 0 && ShellWindows().ShowWindow(hwnd, command);
}

bool IsZoomed(HWND hwnd) {
  return hwnd != 0 && ShellWindows().IsZoomed(hwnd);
}

bool IsIconic(HWND hwnd) {
  return hwnd != 0 && ShellWindows().IsIconic(hwnd);
}

std::intptr_t SendMessageTimeoutA(HWND hwnd, std::uint32_t msg, std::uintptr_t, std::intptr_t,
                                  std::uint32_t, std::uint32_t timeoutMs, std::uintptr_t* result) {
  if (result != nullptr) *result = 0;
  if (hwnd == 0 || msg != WM_CLOSE) return 0;
  return ShellWindows().RequestClose(hwnd, timeoutMs) ? 1 : 0;
}

WindowRole GetWindowRole(HWND hwnd) {
  return hwnd != 0 ? ShellWindows().RoleOf(hwnd) : WindowRole::Ordinary;
}

}  // namespace platform
