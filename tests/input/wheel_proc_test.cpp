// The wheel's replacement window procedure: what it records and that every message still
// reaches the window's own procedure, and putting the old one back.
#include <gtest/gtest.h>

#include <vector>

#include "input/modWheel.h"

namespace {

constexpr platform::HWND kWindow = 0x5000001;
std::vector<std::uint32_t>* ownMessages = nullptr;

platform::LRESULT OwnProc(platform::HWND, std::uint32_t msg, platform::WPARAM, platform::LPARAM) {
  if (ownMessages != nullptr) ownMessages->push_back(msg);
  return 77;
}

TEST(WheelProc, RecordsTheDeltaAndPassesEveryMessageOn) {
  std::vector<std::uint32_t> own;
  ownMessages = &own;
  platform::SetWindowProc(kWindow, &OwnProc);
  input::InstallWheelHook(kWindow);
  input::WheelDelta = 0;

  struct Case {
    int delta;
    std::uint32_t keyState;
  };
  // Key-state bits in the low word never change the delta.
  for (Case c : {Case{120, 0}, Case{-120, platform::MK_SHIFT}, Case{240, platform::MK_CONTROL},
                 Case{-360, platform::MK_LBUTTON | platform::MK_SHIFT}, Case{1, 0xFFFF}}) {
    EXPECT_EQ(platform::SendMessageA(kWindow, platform::WM_MOUSEWHEEL,
                                     platform::MakeWheelWParam(c.delta, c.keyState), 0),
              77);
    EXPECT_EQ(input::WheelDelta, c.delta);
  }
  EXPECT_EQ(platform::SendMessageA(kWindow, 0x0200, platform::MakeWheelWParam(-120, 0), 0), 77);
  EXPECT_EQ(input::WheelDelta, 1);  // other messages leave it
  EXPECT_EQ(own.size(), 6u);

  input::RemoveWheelHook(kWindow);
  EXPECT_EQ(platform::GetWindowProc(kWindow), &OwnProc);
  EXPECT_EQ(platform::GetPropA(kWindow, "PrevWndProc"), 0u);
  platform::SendMessageA(kWindow, platform::WM_MOUSEWHEEL, platform::MakeWheelWParam(120, 0), 0);
  EXPECT_EQ(input::WheelDelta, 1);
  EXPECT_EQ(own.size(), 7u);

  platform::SetWindowProc(kWindow, &platform::DefWindowProcA);
  ownMessages = nullptr;
  input::WheelDelta = 0;
}

TEST(WheelProc, OnAWindowWithoutProcedureTheDefaultOneStaysAtTheEnd) {
  input::InstallWheelHook(kWindow + 1);
  EXPECT_EQ(platform::SendMessageA(kWindow + 1, platform::WM_MOUSEWHEEL,
                                   platform::MakeWheelWParam(-120, 0), 0),
            0);
  EXPECT_EQ(input::WheelDelta, -120);
  input::RemoveWheelHook(kWindow + 1);
  EXPECT_EQ(platform::GetWindowProc(kWindow + 1), &platform::DefWindowProcA);
  input::InstallWheelHook(0);  // no window: nothing
  EXPECT_EQ(platform::GetPropA(0, "PrevWndProc"), 0u);
  input::WheelDelta = 0;
}

}  // namespace
