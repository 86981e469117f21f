// In-memory shell windows for unit tests, over the fake desktop of platform/fake/fake_windows.h
// (which holds the classes and titles): the foreground, the window under the pointer, each
// window's role, confirmed owner process, whether it is a session window, its show state, and
// the requests sent to them, in order.
#pragma once
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/fake/fake_windows.h"
#include "platform/shell_windows.h"

namespace platform::fake {

struct ShellWindowState {
  WindowRole role = WindowRole::Ordinary;
  std::uint32_t processId = 0;  // the confirmed owner (0: not confirmed)
  bool session = false;         // a window of the desktop session itself
  bool zoomed = false;
  bool iconic = false;
};

class FakeShellWindows final : public ShellWindowBackend {
 public:
  // Installs itself as the shell-window back end for its lifetime.
  explicit FakeShellWindows(FakeWindows& windows);
  ~FakeShellWindows() override;
  FakeShellWindows(const FakeShellWindows&) = delete;
  FakeShellWindows& operator=(const FakeShellWindows&) = delete;

  HWND foreground = 0;
  // What WindowFromPoint returns for any point, and the top-level window of a child.
  HWND underPointer = 0;
  std::map<HWND, HWND> topLevelOf;
  std::map<HWND, ShellWindowState> state;
  // Runs after each owner query: tests change the desktop between the confirmation of an
  // owner and the check after it is pinned.
  std::function<void(HWND)> afterOwnerQuery;

  std::vector<HWND> activated;
  std::vector<std::pair<HWND, int>> shown;
  std::vector<std::pair<HWND, std::uint32_t>> closeRequests;  // window, time limit

  HWND GetForegroundWindow() override { return foreground; }
  bool SetForegroundWindow(HWND hwnd) override;
  HWND WindowFromPoint(POINT) override { return underPointer; }
  HWND GetAncestor(HWND hwnd, std::uint32_t flags) override;
  std::string WindowText(HWND hwnd) override;
  std::string ClassName(HWND hwnd) override;
  // The window's processId with the start time that process has now.
  ProcessIdentity ConfirmedOwnerOf(HWND hwnd) override;
  bool IsSessionWindow(HWND hwnd) override { return state[hwnd].session; }
  bool ShowWindow(HWND hwnd, int command) override;
  bool IsZoomed(HWND hwnd) override { return state[hwnd].zoomed; }
  bool IsIconic(HWND hwnd) override { return state[hwnd].iconic; }
  bool RequestClose(HWND hwnd, std::uint32_t timeoutMs) override;
  WindowRole RoleOf(HWND hwnd) override { return state[hwnd].role; }

 private:
  FakeWindows& windows_;
};

}  // namespace platform::fake
