// The platform's desktop control in a KDE Plasma session (KWin on a virtual output), against
// small clients of the test's own, with this program named in the session's desktop entries as
// an install names the world: the pointer goes where it is put and moves by exact steps,
// buttons press and release, the wheel turns in whole notches, virtual-key codes arrive as
// their keys; KWin's window list gives the window in front with its title, application id and
// frame, and takes the requests to activate, maximise, minimise, close, move and size.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/hooks.h"
#include "platform/keyboard_input.h"
#include "platform/pointer.h"
#include "platform/shell_windows.h"
#include "platform/wayland/wayland_backends.h"
#include "platform/wayland/wayland_session.h"
#include "platform/windows.h"
#include "support/kwin_session.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/simulated_keys.h"
#include "support/wayland_recorder.h"

namespace {

using testsupport::RecordedEvent;

std::unique_ptr<testsupport::KWinSession> session;
std::unique_ptr<testsupport::WaylandRecorder> recorder;
// Another window of the test's, handled with the first (it must answer KWin's configures).
std::unique_ptr<testsupport::WaylandRecorder> second;

const RecordedEvent* Last(RecordedEvent::Kind kind) {
  return recorder->Last(kind);
}

// Runs the platform's loop and the test's windows' until cond holds.
bool RunUntil(const std::function<bool()>& cond) {
  return testsupport::RunLoopUntil(testsupport::kStateMs, [&] {
    if (second != nullptr) second->WaitFor(0, [] { return false; });
    return recorder->WaitFor(0, cond);
  });
}

std::string Title(platform::HWND hwnd) {
  char text[64] = {};
  platform::GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

class DesktopControlKde : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = std::make_unique<testsupport::KWinSession>();
    if (!session->Ok()) return;
    session->ExportToThisProcess();
    recorder = std::make_unique<testsupport::WaylandRecorder>(session->Socket());
  }
  static void TearDownTestSuite() {
    second.reset();
    recorder.reset();
    session.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(session->Ok()) << session->Error();
    ASSERT_TRUE(recorder->Ok());
    ASSERT_TRUE(platform::wayland::Active());
    ASSERT_TRUE(platform::wayland::DesktopControl()) << platform::wayland::Unavailable();
  }
};

TEST_F(DesktopControlKde, TheSessionOffersEverythingButLoweringAndEndingByProcess) {
  EXPECT_TRUE(platform::wayland::WindowMoves());
  EXPECT_EQ(platform::wayland::Unavailable(),
            "lowering other windows and ending programs by their process are not available in "
            "this session");
}

TEST_F(DesktopControlKde, PointerButtonsWheelAndKeysReachTheWindowInFront) {
  ASSERT_TRUE(RunUntil([] { return Title(platform::GetForegroundWindow()) == "recorder"; }));
  platform::RECT frame;
  ASSERT_TRUE(platform::GetWindowRect(platform::GetForegroundWindow(), &frame));
  const int x = frame.left + 100, y = frame.top + 80;
  ASSERT_TRUE(platform::SetCursorPos(x, y));
  ASSERT_TRUE(RunUntil([] { return Last(RecordedEvent::Motion) != nullptr; }));
  const RecordedEvent at = *Last(RecordedEvent::Motion);
  platform::mouse_event(platform::MOUSEEVENTF_MOVE, 7, -3, 0, 0);
  EXPECT_TRUE(RunUntil([&] {
    const RecordedEvent* m = Last(RecordedEvent::Motion);
    return m->x == at.x + 7 && m->y == at.y - 3;
  })) << Last(RecordedEvent::Motion)->x
      << "," << Last(RecordedEvent::Motion)->y;
  platform::POINT now;
  ASSERT_TRUE(platform::GetCursorPos(&now));
  EXPECT_EQ(now, (platform::POINT{x + 7, y - 3}));

  platform::mouse_event(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  EXPECT_TRUE(RunUntil([] { return recorder->HeldButtons() == 1; }));
  platform::mouse_event(platform::MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  EXPECT_TRUE(RunUntil([] {
    const RecordedEvent* b = Last(RecordedEvent::Button);
    return b != nullptr && b->code == BTN_LEFT && !b->down;
  }));

  // Half a notch scrolls nothing, the other half one notch up; then two notches down.
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 60, 0);
  EXPECT_FALSE(testsupport::RunLoopUntil(300, [] {
    return recorder->WaitFor(0, [] { return Last(RecordedEvent::Axis) != nullptr; });
  }));
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 60, 0);
  ASSERT_TRUE(RunUntil([] { return Last(RecordedEvent::Axis) != nullptr; }));
  const double notch = Last(RecordedEvent::Axis)->value;
  EXPECT_LT(notch, 0);
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, -240, 0);
  EXPECT_TRUE(RunUntil([&] { return Last(RecordedEvent::Axis)->value == -2 * notch; }))
      << Last(RecordedEvent::Axis)->value;

  testsupport::ExpectVirtualKeysArrive(*recorder,
                                       [](const std::function<bool()>& c) { return RunUntil(c); });

  // What ExitProcess does first lets go of what is held.
  platform::mouse_event(platform::MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
  platform::keybd_event(0x28, 0, 0, 0);
  ASSERT_TRUE(RunUntil([] { return recorder->HeldButtons() == 1 && recorder->HeldKeys() == 1; }));
  platform::wayland::ReleaseSimulatedInput();
  EXPECT_TRUE(RunUntil([] { return recorder->HeldButtons() == 0 && recorder->HeldKeys() == 0; }));
}

std::vector<platform::HWND> foregroundEvents;

void OnForeground(platform::HWINEVENTHOOK, std::uint32_t event, platform::HWND hwnd, std::int32_t,
                  std::int32_t, std::uint32_t, std::uint32_t) {
  if (event == platform::EVENT_SYSTEM_FOREGROUND) foregroundEvents.push_back(hwnd);
}

platform::RECT Frame(platform::HWND hwnd) {
  platform::RECT r{};
  platform::GetWindowRect(hwnd, &r);
  return r;
}

TEST_F(DesktopControlKde, TheWindowListActivatesMaximisesMinimisesMovesSizesAndCloses) {
  const auto hook = platform::SetWinEventHook(platform::EVENT_SYSTEM_FOREGROUND,
                                              platform::EVENT_SYSTEM_FOREGROUND, 0, &OnForeground,
                                              0, 0, platform::WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, 0u);
  ASSERT_TRUE(RunUntil([] { return Title(platform::GetForegroundWindow()) == "recorder"; }));
  const platform::HWND first = platform::GetForegroundWindow();

  // A new window is activated: the foreground event names it, with its application id.
  second = std::make_unique<testsupport::WaylandRecorder>(session->Socket(), "second");
  ASSERT_TRUE(second->Ok());
  ASSERT_TRUE(RunUntil(
      [] { return !foregroundEvents.empty() && Title(foregroundEvents.back()) == "second"; }));
  const platform::HWND other = foregroundEvents.back();
  char appId[64] = {};
  platform::GetClassNameA(other, appId, sizeof appId);
  EXPECT_STREQ(appId, "second");
  EXPECT_EQ(platform::GetForegroundWindow(), other);
  EXPECT_FALSE(platform::IsSessionWindow(other));
  const std::int32_t style = platform::GetWindowLongA(other, platform::GWL_STYLE);
  EXPECT_EQ(style & (platform::WS_THICKFRAME | platform::WS_MAXIMIZEBOX | platform::WS_MINIMIZEBOX),
            platform::WS_THICKFRAME | platform::WS_MAXIMIZEBOX | platform::WS_MINIMIZEBOX);

  EXPECT_TRUE(platform::SetForegroundWindow(first));
  EXPECT_TRUE(RunUntil([&] { return platform::GetForegroundWindow() == first; }));

  // Moving by the right stick's steps, then sizing: the frame follows each change.
  const platform::RECT start = Frame(other);
  for (int i = 0; i < 5; ++i) {
    const platform::RECT r = Frame(other);
    ASSERT_TRUE(platform::MoveWindow(other, r.left + 10, r.top + 6, r.right - r.left,
                                     r.bottom - r.top, true));
    RunUntil([&] { return Frame(other).left != r.left; });
  }
  EXPECT_TRUE(RunUntil([&] {
    return Frame(other).left == start.left + 50 && Frame(other).top == start.top + 30;
  })) << Frame(other).left
      << "," << Frame(other).top;
  // Sizing right after moving, by the right stick's steps.
  const platform::RECT moved = Frame(other);
  for (int i = 0; i < 5; ++i) {
    const platform::RECT r = Frame(other);
    ASSERT_TRUE(platform::MoveWindow(other, r.left, r.top, r.right - r.left + 8,
                                     r.bottom - r.top + 4, true));
    RunUntil([&] { return Frame(other).right != r.right; });
  }
  EXPECT_TRUE(RunUntil([&] {
    const platform::RECT r = Frame(other);
    return r.left == moved.left && r.top == moved.top &&
           r.right - r.left == moved.right - moved.left + 40 &&
           r.bottom - r.top == moved.bottom - moved.top + 20;
  })) << Frame(other).left
      << "," << Frame(other).top << " " << Frame(other).right - Frame(other).left << "x"
      << Frame(other).bottom - Frame(other).top;

  EXPECT_TRUE(platform::ShowWindow(other, platform::SW_SHOWMAXIMIZED));
  EXPECT_TRUE(RunUntil([&] { return platform::IsZoomed(other); }));
  EXPECT_TRUE(platform::ShowWindow(other, platform::SW_SHOWMINIMIZED));
  EXPECT_TRUE(RunUntil([&] { return platform::IsIconic(other); }));
  EXPECT_TRUE(platform::ShowWindow(other, platform::SW_RESTORE));
  EXPECT_TRUE(RunUntil([&] { return !platform::IsIconic(other) && !platform::IsZoomed(other); }));

  EXPECT_NE(platform::SendMessageTimeoutA(other, platform::WM_CLOSE, 0, 0,
                                          platform::SMTO_ABORTIFHUNG, 1000, nullptr),
            0);
  EXPECT_TRUE(RunUntil([&] { return second->CloseRequested(); }));
  second.reset();
  // KWin's pid of a window is the one an X client claims: no process is ended by it.
  EXPECT_EQ(platform::GetWindowThreadProcessId(other).processId, 0u);
  platform::UnhookWinEvent(hook);
}

}  // namespace
