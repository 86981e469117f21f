// An in-memory desktop of top-level windows for unit tests: windows with a class, a title, an
// outer rectangle and styles, in stacking order (top first), and the calls that change them.
// Class names are the original desktop's ("Progman", "Shell_TrayWnd", ...): the fake stands
// for the desktop as the system sees it.
#pragma once
#include <string>
#include <vector>

#include "platform/windows.h"

namespace platform::fake {

struct FakeWindow {
  HWND hwnd = 0;
  std::string className;
  std::string title;
  RECT rect;
  std::int32_t style = 0;
  std::int32_t exStyle = 0;
  bool visible = true;
};

struct WindowPosCall {
  HWND hwnd = 0, insertAfter = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t flags = 0;
};

class FakeWindows final : public WindowBackend {
 public:
  // Installs itself as the window back end for its lifetime.
  FakeWindows();
  ~FakeWindows() override;
  FakeWindows(const FakeWindows&) = delete;
  FakeWindows& operator=(const FakeWindows&) = delete;

  // Adds a window on top of the stack and returns its handle.
  HWND Add(FakeWindow window);
  void Remove(HWND hwnd);
  FakeWindow* Find(HWND hwnd);

  HWND desktop = 0x10;
  int virtualWidth = 1920;
  int virtualHeight = 1080;
  int screenWidth = 1920;
  int screenHeight = 1080;
  // Every MoveWindow and SetWindowPos call, in order.
  std::vector<WindowPosCall> moves;
  std::vector<WindowPosCall> positions;

  bool IsWindow(HWND hwnd) override;
  HWND GetDesktopWindow() override { return desktop; }
  HWND FindWindowA(const char* className, const char* windowName) override;
  bool GetWindowRect(HWND hwnd, RECT* rect) override;
  std::int32_t GetWindowLongA(HWND hwnd, int index) override;
  std::int32_t SetWindowLongA(HWND hwnd, int index, std::int32_t value) override;
  bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) override;
  bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  int GetSystemMetrics(int index) override;

 private:
  std::vector<FakeWindow> windows_;  // top of the stack first
  HWND next_ = 0x1000;
};

}  // namespace platform::fake
