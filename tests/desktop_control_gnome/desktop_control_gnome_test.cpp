// The platform's desktop control in a GNOME session (GNOME Shell nested in Xvfb), against small
// clients of the test's own: through GNOME's remote desktop the pointer moves by exact steps,
// buttons press and release, the wheel turns in whole notches and virtual-key codes arrive as
// their keys; the session's own shortcuts, read from its settings, maximise, minimise and close
// the focused window, and a binding the user changed is the one followed.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gnome/gnome_backends.h"
#include "platform/gnome/key_bindings.h"
#include "platform/keyboard_input.h"
#include "platform/pointer.h"
#include "platform/session.h"
#include "platform/shell_windows.h"
#include "platform/windows.h"
#include "support/gnome_session.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/simulated_keys.h"
#include "support/wayland_recorder.h"
#include "support/xclient.h"

namespace {

using testsupport::RecordedEvent;

std::unique_ptr<testsupport::GnomeSession> session;
std::unique_ptr<testsupport::WaylandRecorder> recorder;

const RecordedEvent* Last(RecordedEvent::Kind kind) {
  return recorder->Last(kind);
}

bool RunUntil(const std::function<bool()>& cond, int timeoutMs = testsupport::kStateMs) {
  return testsupport::RunLoopUntil(timeoutMs, [&] { return recorder->WaitFor(0, cond); });
}

class DesktopControlGnome : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = std::make_unique<testsupport::GnomeSession>();
    if (!session->Ok()) return;
    session->ExportToThisProcess();
    recorder = std::make_unique<testsupport::WaylandRecorder>(session->Socket(), "recorder", true);
  }
  static void TearDownTestSuite() {
    recorder.reset();
    session.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(session->Ok()) << session->Error();
    ASSERT_TRUE(recorder->Ok());
    ASSERT_TRUE(RunUntil([] { return recorder->Focused(); })) << "the window has no focus";
  }
};

TEST_F(DesktopControlGnome, PointerButtonsWheelAndKeysReachTheFocusedWindow) {
  EXPECT_EQ(platform::DesktopControlNotice(), "");
  EXPECT_EQ(platform::GetForegroundWindow(), platform::gnome::kFocusedWindow);
  // Where the pointer is, is not told: the window fills the screen, so it is over it.
  ASSERT_TRUE(RunUntil([] {
    platform::mouse_event(platform::MOUSEEVENTF_MOVE, 3, 2, 0, 0);
    return recorder->WaitFor(100, [] { return Last(RecordedEvent::Motion) != nullptr; });
  })) << "no motion reached the window";
  RunUntil([] { return false; }, 300);
  const RecordedEvent at = *Last(RecordedEvent::Motion);
  platform::mouse_event(platform::MOUSEEVENTF_MOVE, 7, -3, 0, 0);
  EXPECT_TRUE(RunUntil([&] {
    const RecordedEvent* m = Last(RecordedEvent::Motion);
    return m->x == at.x + 7 && m->y == at.y - 3;
  })) << Last(RecordedEvent::Motion)->x - at.x
      << "," << Last(RecordedEvent::Motion)->y - at.y;
  // Against the screen's right edge, then the user's mouse takes the pointer back to the
  // middle (over another program's window, unseen by ours): a step right still moves it.
  platform::mouse_event(platform::MOUSEEVENTF_MOVE, 5000, 0, 0, 0);
  ASSERT_TRUE(RunUntil([] { return Last(RecordedEvent::Motion)->x >= recorder->Width() - 1; }));
  testsupport::XClient(session->XDisplay()).MoveTo(300, 200);
  ASSERT_TRUE(RunUntil([] { return Last(RecordedEvent::Motion)->x == 300; }));
  platform::mouse_event(platform::MOUSEEVENTF_MOVE, 7, 0, 0, 0);
  EXPECT_TRUE(RunUntil([] { return Last(RecordedEvent::Motion)->x == 307; }))
      << "from an edge it is no longer at: " << Last(RecordedEvent::Motion)->x;

  platform::mouse_event(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  EXPECT_TRUE(RunUntil([] { return recorder->HeldButtons() == 1; }));
  platform::mouse_event(platform::MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  EXPECT_TRUE(RunUntil([] { return recorder->HeldButtons() == 0; }));

  // Half a notch scrolls nothing, the other half one notch up; then two notches down.
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 60, 0);
  EXPECT_FALSE(RunUntil([] { return Last(RecordedEvent::Axis) != nullptr; }, 300));
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 60, 0);
  ASSERT_TRUE(RunUntil([] { return Last(RecordedEvent::Axis) != nullptr; }));
  EXPECT_EQ(Last(RecordedEvent::Axis)->steps, -1);
  // Two notches down (in one event or two).
  auto stepsSince = [](std::size_t from) {
    std::int32_t sum = 0;
    for (std::size_t i = from; i < recorder->Events().size(); ++i)
      if (recorder->Events()[i].kind == RecordedEvent::Axis) sum += recorder->Events()[i].steps;
    return sum;
  };
  const std::size_t from = recorder->Events().size();
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, -240, 0);
  EXPECT_TRUE(RunUntil([&] { return stepsSince(from) == 2; })) << stepsSince(from);

  testsupport::ExpectVirtualKeysArrive(*recorder,
                                       [](const std::function<bool()>& c) { return RunUntil(c); });

  // What ExitProcess does first lets go of what is held.
  platform::mouse_event(platform::MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
  platform::keybd_event(0x28, 0, 0, 0);
  ASSERT_TRUE(RunUntil([] { return recorder->HeldButtons() == 1 && recorder->HeldKeys() == 1; }));
  platform::Session().BeforeExit();
  EXPECT_TRUE(RunUntil([] { return recorder->HeldButtons() == 0 && recorder->HeldKeys() == 0; }));
}

TEST_F(DesktopControlGnome, TheSessionsShortcutsMaximiseMinimiseAndCloseTheFocusedWindow) {
  recorder = std::make_unique<testsupport::WaylandRecorder>(session->Socket(), "window");
  ASSERT_TRUE(recorder->Ok());
  ASSERT_TRUE(RunUntil([] { return recorder->Focused(); }));
  const platform::HWND w = platform::GetForegroundWindow();
  const int width = recorder->Width();
  ASSERT_TRUE(platform::ShowWindow(w, platform::SW_SHOWMAXIMIZED));
  EXPECT_TRUE(RunUntil([&] { return recorder->Width() > width; })) << recorder->Width();
  ASSERT_TRUE(platform::ShowWindow(w, platform::SW_SHOWMAXIMIZED));
  EXPECT_TRUE(RunUntil([&] { return recorder->Width() == width; })) << recorder->Width();

  ASSERT_TRUE(platform::ShowWindow(w, platform::SW_SHOWMINIMIZED));
  EXPECT_TRUE(RunUntil([] { return !recorder->Focused(); })) << "still focused";
  recorder.reset();

  // A second window, closed by the binding the user set in place of the default.
  recorder = std::make_unique<testsupport::WaylandRecorder>(session->Socket(), "second");
  ASSERT_TRUE(recorder->Ok());
  ASSERT_TRUE(RunUntil([] { return recorder->Focused(); }));
  testsupport::Process set({"/usr/bin/gsettings", "set", "org.gnome.desktop.wm.keybindings",
                            "close", "['<Control><Alt>q']"});
  ASSERT_EQ(set.Wait(testsupport::kStateMs), 0);
  const auto bound = platform::gnome::WmBinding("close");
  ASSERT_TRUE(bound.has_value());
  EXPECT_EQ(bound->key, static_cast<std::uint32_t>(XKB_KEY_q));
  // The window manager learns of the change through its own settings client.
  RunUntil([] { return false; }, 1000);
  EXPECT_EQ(platform::SendMessageTimeoutA(w, platform::WM_CLOSE, 0, 0, platform::SMTO_ABORTIFHUNG,
                                          1000, nullptr),
            1);
  EXPECT_TRUE(RunUntil([] { return recorder->CloseRequested(); }));
  EXPECT_FALSE(RunUntil(
      [] {
        const RecordedEvent* k = Last(RecordedEvent::Key);
        return k != nullptr && k->code == XKB_KEY_q;
      },
      1000))
      << "the shortcut's key reached the window";
}

TEST(GnomeAccelerators, ParseAsTheSessionStoresThem) {
  struct Case {
    const char* text;
    std::vector<std::uint32_t> modifiers;
    std::uint32_t key;
  };
  for (const Case& c : {Case{"<Alt>F4", {XKB_KEY_Alt_L}, XKB_KEY_F4},
                        Case{"<Super>Up", {XKB_KEY_Super_L}, XKB_KEY_Up},
                        Case{"<Shift><Control>x", {XKB_KEY_Control_L, XKB_KEY_Shift_L}, XKB_KEY_x},
                        Case{"<Alt>space", {XKB_KEY_Alt_L}, XKB_KEY_space}}) {
    const auto s = platform::gnome::ParseAccelerator(c.text);
    ASSERT_TRUE(s.has_value()) << c.text;
    EXPECT_EQ(s->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(s->key, c.key) << c.text;
  }
  for (const char* bad : {"", "<Alt>", "<Bogus>x", "not a key"})
    EXPECT_FALSE(platform::gnome::ParseAccelerator(bad).has_value()) << bad;
}

}  // namespace
