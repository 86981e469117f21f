// The world's own input in a headless sway session with a panel, the whole program in this
// process: its surface leaves the panel's zone free, a wheel notch towards the user reaches the
// world as a turn towards the user (it walks back) and one away as one away, a touchpad's
// scrolling of one notch's length as one notch, and keys held when the keyboard goes to another
// window are let go.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <functional>
#include <vector>

#include "app/frmMain.h"
#include "app/key_tables.h"
#include "core/shared_state.h"
#include "platform/window_procs.h"
#include "platform/windows.h"
#include "render/device_setup.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/wayland_recorder.h"
#include "support/wayland_session.h"
#include "support/world_home.h"

namespace {

using testsupport::kStateMs;
using testsupport::RunLoopUntil;

constexpr int kWidth = 800, kHeight = 600;

// The wheel turns the world's window procedure got (WM_MOUSEWHEEL's delta: positive away from
// the user), recorded in front of the world's own procedure.
std::vector<int> turns;
platform::WNDPROC worldProc = nullptr;
platform::LRESULT RecordTurns(platform::HWND hwnd, std::uint32_t msg, platform::WPARAM wParam,
                              platform::LPARAM lParam) {
  if (msg == platform::WM_MOUSEWHEEL) turns.push_back(platform::WheelDeltaOf(wParam));
  return platform::CallWindowProcA(worldProc, hwnd, msg, wParam, lParam);
}

TEST(WaylandInput, TheWorldsSurfaceWheelAndKeys) {
  // A panel at the top edge that keeps its zone for itself.
  testsupport::WaylandSession session(kWidth, kHeight, "bar {\n  position top\n}\n");
  ASSERT_TRUE(session.Ok());
  session.ExportToThisProcess();
  testsupport::WorldHome world("wayland-input");
  app::MainForm().Show();
  const platform::HWND form = app::MainForm().hWnd;
  ASSERT_TRUE(RunLoopUntil(2 * kStateMs, [&] { return render::Device != nullptr; }))
      << "the world did not load";

  platform::RECT area{};
  ASSERT_TRUE(platform::GetWindowRect(form, &area));
  EXPECT_EQ(area.right - area.left, kWidth);
  EXPECT_GT(area.bottom - area.top, kHeight / 2);
  EXPECT_LT(area.bottom - area.top, kHeight) << "the world covers the panel's zone";

  worldProc = platform::SetWindowProc(form, &RecordTurns);
  ASSERT_NE(worldProc, nullptr);
  testsupport::VirtualPointer pointer(session, kWidth, kHeight);
  ASSERT_TRUE(pointer.Ok());
  pointer.MoveTo(kWidth / 2, kHeight / 2);
  const struct {
    const char* name;
    std::function<void()> scroll;
    int turn;
  } wheel[] = {
      {"a notch towards the user", [&] { pointer.Scroll(1); }, -120},
      {"a notch away from the user", [&] { pointer.Scroll(-1); }, 120},
      {"a touchpad's notch length towards the user", [&] { pointer.ScrollSmoothly(10); }, -120},
      {"a touchpad's half notch away from the user", [&] { pointer.ScrollSmoothly(-5); }, 60},
  };
  for (const auto& w : wheel) {
    SCOPED_TRACE(w.name);
    turns.clear();
    w.scroll();
    EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !turns.empty(); })) << "no turn came";
    EXPECT_EQ(turns, std::vector<int>{w.turn});
  }

  // A click gives the world the keyboard; W held there walks until another window takes it.
  // (The wheel's walk, which holds W or S for a moment, is over first.)
  ASSERT_TRUE(RunLoopUntil(kStateMs, [] { return !app::KeyState['W'] && !app::KeyState['S']; }));
  pointer.Click(BTN_LEFT);
  testsupport::Process holdW({"/usr/bin/wtype", "-P", "w", "-s", "60000", "-p", "w"});
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return app::KeyState['W']; })) << "W did not arrive";
  testsupport::WaylandRecorder other(session, "other");
  ASSERT_TRUE(other.Ok());
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !app::KeyState['W']; }))
      << "W stays held after the keyboard went to another window";
  holdW.Kill();

  platform::SetWindowProc(form, worldProc);
  app::DiscardMainForm();
  render::ReleaseGraphics();
}

}  // namespace
