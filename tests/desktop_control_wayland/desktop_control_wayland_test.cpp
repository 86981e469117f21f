// The platform's input for other programs in a headless sway session, as the gamepad's desktop
// control uses it, against a small client of the test's own: the pointer goes where it is put
// and moves by exact steps, buttons press and release, the wheel turns in whole notches only,
// virtual-key codes arrive as the keys that type their keysyms; the compositor's activated
// window is the one in front, with its title and application id, and takes the requests to
// activate and to close; on an empty workspace none is. What a program held is let go when
// the session ends it.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hooks.h"
#include "platform/keyboard_input.h"
#include "platform/loop.h"
#include "platform/pointer.h"
#include "platform/process.h"
#include "platform/shell_windows.h"
#include "platform/termination.h"
#include "platform/wayland/wayland_backends.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/wayland_recorder.h"
#include "support/wayland_session.h"

namespace {

using testsupport::RecordedEvent;

std::unique_ptr<testsupport::WaylandSession> session;
std::unique_ptr<testsupport::WaylandRecorder> recorder;

const RecordedEvent* Last(RecordedEvent::Kind kind) {
  return recorder->Last(kind);
}

std::size_t Count(RecordedEvent::Kind kind) {
  std::size_t n = 0;
  for (const auto& e : recorder->Events()) n += e.kind == kind ? 1 : 0;
  return n;
}

// Puts the pointer at (x, y) and waits until the client has seen it there: what is pressed
// goes to the client under the pointer.
bool PointerSeenAt(int x, int y) {
  return platform::SetCursorPos(x, y) && recorder->WaitFor(testsupport::kStateMs, [&] {
    const RecordedEvent* m = Last(RecordedEvent::Motion);
    return m != nullptr && m->x == x && m->y == y;
  });
}

// With TEST_HOLDER set, this test program is a program of its own that holds the right
// button and the Down key through the platform and runs its loop until a termination signal
// ends it as the program ends (its close, then ExitProcess). It watches for the signal before
// it holds anything, as the program does from its main form on: the test sends the signal as
// soon as it sees both held.
class Holder : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::WatchTermination([] { platform::ExitProcess(0); });
    platform::mouse_event(platform::MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
    platform::keybd_event(0x28, 0, 0, 0);
    platform::RunMessageLoop();
    platform::ExitProcess(1);
  }
};
const bool kHolder =
    std::getenv("TEST_HOLDER") != nullptr && ::testing::AddGlobalTestEnvironment(new Holder);

class DesktopControlWayland : public ::testing::Test {
 protected:
  // This process becomes a client of the session before its platform first looks for one.
  static void SetUpTestSuite() {
    session = std::make_unique<testsupport::WaylandSession>();
    if (!session->Ok()) return;
    session->ExportToThisProcess();
    recorder = std::make_unique<testsupport::WaylandRecorder>(*session);
    // The virtual devices come with their first use; the client's pointer and keyboard with
    // them, as with a mouse and a keyboard plugged in.
    platform::SetCursorPos(0, 0);
    platform::keybd_event(0xA0, 0, platform::KEYEVENTF_KEYUP, 0);
    recorder->WaitFor(testsupport::kStateMs,
                      [] { return recorder->HasPointer() && recorder->HasKeyboard(); });
  }
  static void TearDownTestSuite() {
    recorder.reset();
    session.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(session->Ok());
    ASSERT_TRUE(recorder->Ok());
    ASSERT_TRUE(recorder->HasPointer() && recorder->HasKeyboard());
  }
};

TEST_F(DesktopControlWayland, ThePointerGoesWhereItIsPutAndMovesByExactSteps) {
  ASSERT_TRUE(PointerSeenAt(300, 200));
  platform::mouse_event(platform::MOUSEEVENTF_MOVE, 7, -3, 0, 0);
  EXPECT_TRUE(recorder->WaitFor(testsupport::kStateMs, [] {
    const RecordedEvent* m = Last(RecordedEvent::Motion);
    return m != nullptr && m->x == 307 && m->y == 197;
  }));
  // Clients are not told where the pointer is: the position is the one last set.
  platform::POINT at;
  ASSERT_TRUE(platform::GetCursorPos(&at));
  EXPECT_EQ(at, (platform::POINT{307, 197}));
}

TEST_F(DesktopControlWayland, ButtonsPressAndReleaseAndTheWheelTurnsInWholeNotches) {
  ASSERT_TRUE(PointerSeenAt(400, 300));
  struct Case {
    std::uint32_t down, up;
    unsigned button;
  };
  for (const Case& c :
       {Case{platform::MOUSEEVENTF_LEFTDOWN, platform::MOUSEEVENTF_LEFTUP, BTN_LEFT},
        Case{platform::MOUSEEVENTF_RIGHTDOWN, platform::MOUSEEVENTF_RIGHTUP, BTN_RIGHT},
        Case{platform::MOUSEEVENTF_MIDDLEDOWN, platform::MOUSEEVENTF_MIDDLEUP, BTN_MIDDLE}}) {
    platform::mouse_event(c.down, 0, 0, 0, 0);
    EXPECT_TRUE(recorder->WaitFor(testsupport::kStateMs, [&] {
      const RecordedEvent* b = Last(RecordedEvent::Button);
      return b != nullptr && b->code == c.button && b->down;
    })) << c.button;
    platform::mouse_event(c.up, 0, 0, 0, 0);
    EXPECT_TRUE(recorder->WaitFor(testsupport::kStateMs, [&] {
      const RecordedEvent* b = Last(RecordedEvent::Button);
      return b != nullptr && b->code == c.button && !b->down;
    })) << c.button;
  }
  EXPECT_EQ(recorder->HeldButtons(), 0);

  // Half a notch away from the user scrolls nothing; the second half makes one notch up.
  const std::size_t before = Count(RecordedEvent::Axis);
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 60, 0);
  EXPECT_FALSE(recorder->WaitFor(300, [&] { return Count(RecordedEvent::Axis) > before; }));
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 60, 0);
  ASSERT_TRUE(recorder->WaitFor(testsupport::kStateMs,
                                [&] { return Count(RecordedEvent::Axis) > before; }));
  ASSERT_NE(Last(RecordedEvent::Axis), nullptr);
  EXPECT_EQ(Last(RecordedEvent::Axis)->steps, -1);
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, -240, 0);
  ASSERT_TRUE(recorder->WaitFor(testsupport::kStateMs,
                                [&] { return Count(RecordedEvent::Axis) > before + 1; }));
  EXPECT_EQ(Last(RecordedEvent::Axis)->steps, 2);
}

TEST_F(DesktopControlWayland, KeysArriveAsTheKeysThatTypeTheirCodesKeysyms) {
  struct Case {
    std::uint8_t vk;
    std::uint32_t keysym;
  };
  for (const Case& c :
       {Case{0x25, XKB_KEY_Left}, Case{0x28, XKB_KEY_Down}, Case{0x1B, XKB_KEY_Escape},
        Case{0x5D, XKB_KEY_Menu}, Case{0x41, XKB_KEY_a}}) {
    platform::keybd_event(c.vk, 0, 0, 0);
    EXPECT_TRUE(recorder->WaitFor(testsupport::kStateMs, [&] {
      const RecordedEvent* k = Last(RecordedEvent::Key);
      return k != nullptr && k->code == c.keysym && k->down;
    })) << int(c.vk);
    platform::keybd_event(c.vk, 0, platform::KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(recorder->WaitFor(testsupport::kStateMs, [&] {
      const RecordedEvent* k = Last(RecordedEvent::Key);
      return k != nullptr && k->code == c.keysym && !k->down;
    })) << int(c.vk);
  }
  EXPECT_EQ(recorder->HeldKeys(), 0);
  EXPECT_NE(platform::MapVirtualKeyA(0x25, platform::MAPVK_VK_TO_VSC), 0u);
}

std::vector<platform::HWND> foregroundEvents;

void OnForeground(platform::HWINEVENTHOOK, std::uint32_t event, platform::HWND hwnd, std::int32_t,
                  std::int32_t, std::uint32_t, std::uint32_t) {
  if (event == platform::EVENT_SYSTEM_FOREGROUND) foregroundEvents.push_back(hwnd);
}

std::string Title(platform::HWND hwnd) {
  char text[64] = {};
  platform::GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// Runs the platform's loop (its connection's events) and the clients' until cond holds.
bool RunUntil(const std::function<bool()>& cond) {
  return testsupport::RunLoopUntil(testsupport::kStateMs,
                                   [&] { return recorder->WaitFor(0, cond); });
}

TEST_F(DesktopControlWayland, TheActivatedWindowIsInFrontAndTakesActivateAndClose) {
  const auto hook = platform::SetWinEventHook(platform::EVENT_SYSTEM_FOREGROUND,
                                              platform::EVENT_SYSTEM_FOREGROUND, 0, &OnForeground,
                                              0, 0, platform::WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, 0u);
  ASSERT_TRUE(RunUntil([] { return Title(platform::GetForegroundWindow()) == "recorder"; }));
  const platform::HWND first = platform::GetForegroundWindow();
  char appId[64] = {};
  platform::GetClassNameA(first, appId, sizeof appId);
  EXPECT_STREQ(appId, "recorder");

  // A new window is activated: the foreground event names it.
  auto second = std::make_unique<testsupport::WaylandRecorder>(*session, "second");
  ASSERT_TRUE(second->Ok());
  ASSERT_TRUE(RunUntil(
      [] { return !foregroundEvents.empty() && Title(foregroundEvents.back()) == "second"; }));
  const platform::HWND other = foregroundEvents.back();
  EXPECT_EQ(platform::GetForegroundWindow(), other);

  EXPECT_TRUE(platform::SetForegroundWindow(first));
  EXPECT_TRUE(RunUntil([&] { return platform::GetForegroundWindow() == first; }));
  EXPECT_NE(platform::SendMessageTimeoutA(other, platform::WM_CLOSE, 0, 0,
                                          platform::SMTO_ABORTIFHUNG, 1000, nullptr),
            0);
  EXPECT_TRUE(
      RunUntil([&] { return second->WaitFor(0, [&] { return second->CloseRequested(); }); }));
  // Nothing can tell another program's process.
  EXPECT_EQ(platform::GetWindowThreadProcessId(other).processId, 0u);

  // The user goes to an empty workspace: no window is in front any more, none is acted on.
  ASSERT_EQ(session->Command("workspace 2"), 0);
  EXPECT_TRUE(RunUntil([] { return platform::GetForegroundWindow() == 0; }))
      << Title(platform::GetForegroundWindow()) << " is still in front";
  ASSERT_EQ(session->Command("workspace 1"), 0);
  EXPECT_TRUE(RunUntil([&] { return platform::GetForegroundWindow() == first; }));
  platform::UnhookWinEvent(hook);
}

// A program that holds a button and a key and is then ended as the session ends programs (a
// termination signal): the window under them sees both let go.
TEST_F(DesktopControlWayland, WhatAProgramHeldIsLetGoWhenItIsEnded) {
  ASSERT_TRUE(PointerSeenAt(500, 400));
  testsupport::Process holder({"/proc/self/exe"}, {"TEST_HOLDER=1"});
  ASSERT_TRUE(recorder->WaitFor(testsupport::kStateMs, [] {
    return recorder->HeldButtons() == 1 && recorder->HeldKeys() == 1;
  })) << "the program held nothing";
  kill(holder.Pid(), SIGTERM);
  EXPECT_EQ(holder.Wait(testsupport::kStateMs), std::optional<int>(0));
  EXPECT_TRUE(recorder->WaitFor(testsupport::kStateMs, [] {
    return recorder->HeldButtons() == 0 && recorder->HeldKeys() == 0;
  })) << "a button or key stays down after the program ended";
}

}  // namespace
