// The main form's display geometry: its window over the primary work area, the screen size
// and centre, and z-order changes of other windows.
#include "app/frmMain.h"
#include "app/screen.h"
#include "core/shared_state.h"
#include "platform/windows.h"

namespace app {

void frmMain::PlaceMainWindow() {
  const auto work = GetMy().Computer.Screen.PrimaryScreen().WorkingArea;
  if (!work) return;  // no primary monitor: the window stays where it is
  platform::MoveWindow(hWnd, work->left, work->top, work->Width_, work->Height + 8, true);
}

void frmMain::MeasureScreen() {
  const auto bounds = GetMy().Computer.Screen.PrimaryScreen().Bounds;
  if (!bounds) return;  // no primary monitor: the sizes stay as they are
  core::ScreenWidth = bounds->Width_;
  core::ScreenHeight = bounds->Height;
  core::ScreenCentre = platform::POINT{core::ScreenWidth / 2, core::ScreenHeight / 2};
}

std::int32_t frmMain::SetWindowZOrder(platform::HWND hwnd, platform::HWND insertAfter,
                                      std::int32_t x, std::int32_t y, std::int32_t cx,
                                      std::int32_t cy, bool show, bool activate) {
  std::uint32_t flags = platform::SWP_NOSIZE | platform::SWP_NOMOVE;
  if (show) flags |= platform::SWP_SHOWWINDOW;
  if (!activate) flags |= platform::SWP_NOACTIVATE;
  flags |= platform::SWP_NOOWNERZORDER;
  return platform::SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags) ? 1 : 0;
}

}  // namespace app
