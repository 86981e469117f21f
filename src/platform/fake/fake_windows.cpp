// The in-memory desktop of windows.
#include "platform/fake/fake_windows.h"

#include <algorithm>

#include "platform/fake/fake_log.h"
#include "platform/services.h"

namespace platform::fake {

namespace {
std::string Hex(std::uintptr_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%#lx", static_cast<unsigned long>(v));
  return buffer;
}
}  // namespace

FakeWindows::FakeWindows() {
  UseService(&Services::windows, this);
}
FakeWindows::~FakeWindows() {
  UseService(&Services::windows, nullptr);
}

HWND FakeWindows::Add(FakeWindow window) {
  if (window.hwnd == 0) window.hwnd = next_++;
  windows_.insert(windows_.begin(), window);
  return window.hwnd;
}

void FakeWindows::Remove(HWND hwnd) {
  std::erase_if(windows_, [&](const FakeWindow& w) { return w.hwnd == hwnd; });
}

FakeWindow* FakeWindows::Find(HWND hwnd) {
  for (auto& w : windows_)
    if (w.hwnd == hwnd) return &w;
  return nullptr;
}

bool FakeWindows::IsWindow(HWND hwnd) {
  return hwnd == desktop || Find(hwnd) != nullptr;
}

HWND FakeWindows::FindWindowA(const char* className, const char* windowName) {
  for (const auto& w : windows_) {
    if (className != nullptr && w.className != className) continue;
    if (windowName != nullptr && w.title != windowName) continue;
    return w.hwnd;
  }
  return 0;
}

bool FakeWindows::GetWindowRect(HWND hwnd, RECT* rect) {
  if (hwnd == desktop) {
    *rect = RECT{0, 0, virtualWidth, virtualHeight};
    return true;
  }
  FakeWindow* w = Find(hwnd);
  if (w == nullptr) return false;
  *rect = w->rect;
  return true;
}

std::int32_t FakeWindows::GetWindowLongA(HWND hwnd, int index) {
  FakeWindow* w = Find(hwnd);
  if (w == nullptr) return 0;
  return index == GWL_STYLE ? w->style : index == GWL_EXSTYLE ? w->exStyle : 0;
}

std::int32_t FakeWindows::SetWindowLongA(HWND hwnd, int index, std::int32_t value) {
  FakeWindow* w = Find(hwnd);
  if (w == nullptr || (index != GWL_STYLE && index != GWL_EXSTYLE)) return 0;
  std::int32_t& field = index == GWL_STYLE ? w->style : w->exStyle;
  const std::int32_t previous = field;
  field = value;
  Record("SetWindowLongA " + Hex(hwnd) + " " + std::to_string(index) + " " +
         Hex(static_cast<std::uint32_t>(value)));
  return previous;
}

bool FakeWindows::MoveWindow(HWND hwnd, int x, int y, int width, int height, bool) {
  moves.push_back(WindowPosCall{hwnd, 0, x, y, width, height, 0});
  Record("MoveWindow " + Hex(hwnd) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
         std::to_string(width) + " " + std::to_string(height));
  FakeWindow* w = Find(hwnd);
  if (w == nullptr) return false;
  w->rect = RECT{x, y, x + width, y + height};
  return true;
}

bool FakeWindows::SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                               std::uint32_t flags) {
  positions.push_back(WindowPosCall{hwnd, insertAfter, x, y, cx, cy, flags});
  Record("SetWindowPos " + Hex(hwnd) + " " + Hex(insertAfter) + " " + Hex(flags));
  FakeWindow* w = Find(hwnd);
  if (w == nullptr) return false;
  if ((flags & SWP_SHOWWINDOW) != 0) w->visible = true;
  if ((flags & SWP_HIDEWINDOW) != 0) w->visible = false;
  if ((flags & SWP_NOMOVE) == 0)
    w->rect = RECT{x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)};
  if ((flags & SWP_NOSIZE) == 0)
    w->rect.right = w->rect.left + cx, w->rect.bottom = w->rect.top + cy;
  if ((flags & SWP_NOZORDER) == 0 && (insertAfter == HWND_BOTTOM || insertAfter == HWND_TOP)) {
    FakeWindow moved = *w;
    Remove(hwnd);
    if (insertAfter == HWND_BOTTOM)
      windows_.push_back(moved);
    else
      windows_.insert(windows_.begin(), moved);
  }
  return true;
}

int FakeWindows::GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return screenWidth;
    case SM_CYSCREEN:
      return screenHeight;
    case SM_CXVIRTUALSCREEN:
      return virtualWidth;
    case SM_CYVIRTUALSCREEN:
      return virtualHeight;
    default:
      return 0;
  }
}

}  // namespace platform::fake
