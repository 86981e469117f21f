// The wheel's replacement window procedure.
#include "input/modWheel.h"

namespace input {

std::int32_t WheelDelta = 0;

namespace {
constexpr const char* kPrevWndProc = "PrevWndProc";
}

void InstallWheelHook(platform::HWND hwnd) {
  platform::WNDPROC prev = platform::SetWindowProc(hwnd, &WheelWndProc);
  if (prev != nullptr)
    platform::SetPropA(hwnd, kPrevWndProc, reinterpret_cast<platform::HANDLE>(prev));
}

void RemoveWheelHook(platform::HWND hwnd) {
  auto prev = reinterpret_cast<platform::WNDPROC>(platform::GetPropA(hwnd, kPrevWndProc));
  if (prev != nullptr) platform::SetWindowProc(hwnd, prev);
  platform::RemovePropA(hwnd, kPrevWndProc);
}

platform::LRESULT WheelWndProc(platform::HWND hwnd, std::uint32_t msg, platform::WPARAM wParam,
                               platform::LPARAM lParam) {
  if (msg == platform::WM_MOUSEWHEEL) WheelDelta = platform::WheelDeltaOf(wParam);
  auto prev = reinterpret_cast<platform::WNDPROC>(platform::GetPropA(hwnd, kPrevWndProc));
  return platform::CallWindowProcA(prev, hwnd, msg, wParam, lParam);
}

}  // namespace input
