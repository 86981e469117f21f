// The display model and the main form's placement, measuring and z-order on fake monitors.
#include <gtest/gtest.h>

#include "app/screen.h"
#include "core/shared_state.h"
#include "fake_desktop.h"
#include "platform/windows.h"

namespace {

using platform::MonitorRecord;

TEST(Display, PrimaryIsTheFlaggedMonitorWhateverTheOrder) {
  apptest::FakeDesktop desk;
  desk.monitors.monitors = {MonitorRecord{{1920, 0, 3200, 1024}, {1920, 0, 3200, 1000}, false},
                            MonitorRecord{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}};
  const auto all = app::GetMy().Computer.Screen.AllScreens();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_FALSE(all[0]->Primary);
  EXPECT_EQ(all[0]->Bounds->left, 1920);
  EXPECT_EQ(all[0]->Bounds->Width_, 1280);
  EXPECT_EQ(all[0]->WorkingArea->Size.Height_, 1000);
  EXPECT_EQ(all[0]->Bounds->Location.x, 1920);
  const app::Screen primary = app::GetMy().Computer.Screen.PrimaryScreen();
  EXPECT_TRUE(primary.Primary);
  EXPECT_EQ(primary.Bounds->Width_, 1920);
}

TEST(Display, AnUnreadableMonitorLeavesAnEmptyElement) {
  apptest::FakeDesktop desk;
  MonitorRecord unreadable;
  unreadable.readable = false;
  desk.monitors.monitors.insert(desk.monitors.monitors.begin(), unreadable);
  const auto all = app::GetMy().Computer.Screen.AllScreens();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_FALSE(all[0].has_value());
  EXPECT_TRUE(app::GetMy().Computer.Screen.PrimaryScreen().Primary);
}

TEST(Display, MainWindowCoversTheWorkAreaAndEightPixelsMore) {
  apptest::FakeDesktop desk;
  app::frmMain form;
  form.hWnd = desk.windows.Add({});
  form.PlaceMainWindow();
  ASSERT_EQ(desk.windows.moves.size(), 1u);
  const auto& m = desk.windows.moves[0];
  EXPECT_EQ(m.hwnd, form.hWnd);
  EXPECT_EQ((std::vector<int>{m.x, m.y, m.cx, m.cy}), (std::vector<int>{0, 0, 1920, 1048}));
}

TEST(Display, MeasureScreenGivesSizeAndCentre) {
  apptest::FakeDesktop desk;
  app::frmMain form;
  for (auto [w, h, cx, cy] : {std::tuple{1366, 768, 683, 384}, {1365, 767, 682, 383}}) {
    desk.monitors.monitors = {MonitorRecord{{0, 0, w, h}, {0, 0, w, h - 30}, true}};
    form.MeasureScreen();
    EXPECT_EQ(core::ScreenWidth, w);
    EXPECT_EQ(core::ScreenHeight, h);
    EXPECT_EQ(core::ScreenCentre, (platform::POINT{cx, cy}));
  }
}

TEST(Display, WithoutAPrimaryMonitorNothingChanges) {
  apptest::FakeDesktop desk;
  desk.monitors.monitors = {MonitorRecord{{0, 0, 800, 600}, {0, 0, 800, 600}, false}};
  core::ScreenWidth = 111;
  core::ScreenHeight = 222;
  app::frmMain form;
  form.hWnd = desk.windows.Add({});
  form.MeasureScreen();
  form.PlaceMainWindow();
  EXPECT_EQ(core::ScreenWidth, 111);
  EXPECT_EQ(core::ScreenHeight, 222);
  EXPECT_TRUE(desk.windows.moves.empty());
}

TEST(Display, SetWindowZOrderFlags) {
  apptest::FakeDesktop desk;
  app::frmMain form;
  const platform::HWND w = desk.windows.Add({});
  EXPECT_EQ(form.SetWindowZOrder(w, platform::HWND_BOTTOM, 5, 6, 7, 8, false, true), 1);
  EXPECT_EQ(form.SetWindowZOrder(w, platform::HWND_TOP, 0, 0, 0, 0, true, false), 1);
  EXPECT_EQ(form.SetWindowZOrder(0x777, platform::HWND_TOP, 0, 0, 0, 0, true, false), 0);
  ASSERT_EQ(desk.windows.positions.size(), 3u);
  EXPECT_EQ(desk.windows.positions[0].flags, 0x203u);
  EXPECT_EQ(desk.windows.positions[0].insertAfter, platform::HWND_BOTTOM);
  EXPECT_EQ(desk.windows.positions[1].flags, 0x253u);
}

}  // namespace
