// The observation hooks on a real X server: XTest keys seen while another client holds the
// focus (and still delivered to it), held keys repeated, keys named by the current layout,
// foreground changes from _NET_ACTIVE_WINDOW under openbox and when written directly.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (None, Bool) clash with GoogleTest's names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "input/modKeyHook.h"
#include "platform/hooks.h"
#include "platform/loop.h"
#include "platform/shell_windows.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

using testsupport::RunLoopUntil;

Window MakeWindow(Display* dpy, const char* name, long eventMask) {
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 50, 50, 200, 150, 0, 0, 0xFFFFFF);
  XStoreName(dpy, w, name);
  XClassHint hint{const_cast<char*>(name), const_cast<char*>("KeyTest")};
  XSetClassHint(dpy, w, &hint);
  XSelectInput(dpy, w, eventMask | StructureNotifyMask);
  XMapWindow(dpy, w);
  XSync(dpy, False);
  return w;
}

// Asks the window manager to activate w, as a pager does.
void Activate(Display* dpy, Window w) {
  testsupport::SendRootMessage(dpy, w, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  XSync(dpy, False);
}

Window FocusOf(Display* dpy) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  return focus;
}

// Maps a window, waits until the window manager shows it and gives it the focus.
Window MakeActiveWindow(Display* dpy, const char* name, long eventMask) {
  Window w = MakeWindow(dpy, name, eventMask);
  testsupport::WaitUntil(5000, [&] {
    Activate(dpy, w);
    return FocusOf(dpy) == w;
  });
  return w;
}

class KeysUnderOpenbox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    server.Export();
    ASSERT_TRUE(client.Ok());
    dpy = client.Raw();
    other = MakeActiveWindow(dpy, "Other", KeyPressMask | KeyReleaseMask | FocusChangeMask);
    ASSERT_TRUE(testsupport::WaitUntil(5000, [&] { return FocusOf(dpy) == other; }));

    auto record = [this](const char* name) {
      return [this, name] {
        events.push_back(name);
        records.push_back(input::LastKeyRecord());
      };
    };
    kh.OnKeyWDown = record("WDown");
    kh.OnKeyWUp = record("WUp");
    kh.OnKeyEscDown = record("EscDown");
    input::KeyHookReceiver = &kh;
    input::InstallKeyHook();
    ASSERT_NE(input::KeyHookHandle(), 0u);
  }
  void TearDown() override {
    input::RemoveKeyHook();
    input::KeyHookReceiver = nullptr;
  }

  void Key(KeySym keysym, bool down) {
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, keysym), down ? True : False, CurrentTime);
    XSync(dpy, False);
  }
  // The key events the other window received, as (press, keycode).
  std::vector<std::pair<bool, unsigned>> OtherWindowKeys() {
    std::vector<std::pair<bool, unsigned>> keys;
    XEvent e;
    while (XCheckWindowEvent(dpy, other, KeyPressMask | KeyReleaseMask, &e))
      keys.push_back({e.type == KeyPress, e.xkey.keycode});
    return keys;
  }

  testsupport::XServer server{true, 640, 480};
  testsupport::XClient client{server.Display()};
  Display* dpy = nullptr;
  Window other = 0;
  input::clsKeyHook kh;
  std::vector<std::string> events;
  std::vector<platform::KBDLLHOOKSTRUCT> records;
};

TEST_F(KeysUnderOpenbox, WSeenWhileAnotherWindowHasTheFocusAndStillReachesIt) {
  Key(XK_w, true);
  Key(XK_w, false);
  ASSERT_TRUE(RunLoopUntil(3000, [&] { return events.size() >= 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"WDown", "WUp"}));
  // XTest keys come from the server's simulating device: marked as such.
  EXPECT_NE(records[0].flags & platform::LLKHF_INJECTED, 0u);
  EXPECT_EQ(records[0].dwExtraInfo, platform::SimulatedInputMark);
  EXPECT_EQ(records[0].flags & platform::LLKHF_UP, 0u);
  EXPECT_NE(records[1].flags & platform::LLKHF_UP, 0u);

  unsigned w = XKeysymToKeycode(dpy, XK_w);
  std::vector<std::pair<bool, unsigned>> keys;
  testsupport::WaitUntil(2000, [&] {
    for (auto k : OtherWindowKeys()) keys.push_back(k);
    return keys.size() >= 2;
  });
  EXPECT_EQ(keys, (std::vector<std::pair<bool, unsigned>>{{true, w}, {false, w}}));
}

// Raw events carry no repeats: a held key is pressed again at the server's repeat rate, so
// that a flag a wheel walk cleared is set again while W stays down; nothing after the release.
TEST_F(KeysUnderOpenbox, AHeldKeyRepeatsAtTheServersRateUntilReleased) {
  XkbSetAutoRepeatRate(dpy, XkbUseCoreKbd, 100, 20);
  Key(XK_w, true);
  const bool repeated = RunLoopUntil(5000, [&] { return events.size() >= 4; });
  Key(XK_w, false);
  XkbSetAutoRepeatRate(dpy, XkbUseCoreKbd, 660, 40);
  XSync(dpy, False);
  ASSERT_TRUE(repeated);
  ASSERT_TRUE(RunLoopUntil(3000, [&] { return events.back() == "WUp"; }));
  RunLoopUntil(300, [] { return false; });
  EXPECT_EQ(events.back(), "WUp");
  EXPECT_EQ(std::count(events.begin(), events.end(), "WUp"), 1);
  for (std::size_t i = 0; i + 1 < events.size(); ++i) EXPECT_EQ(events[i], "WDown") << i;
  // The repeats keep the mark of the key they repeat.
  EXPECT_NE(records[1].flags & platform::LLKHF_INJECTED, 0u);
}

TEST_F(KeysUnderOpenbox, AltWCountsAsWAndOtherKeysRaiseNothing) {
  Key(XK_Alt_L, true);
  Key(XK_w, true);
  Key(XK_w, false);
  Key(XK_Alt_L, false);
  Key(XK_q, true);
  Key(XK_q, false);
  ASSERT_TRUE(RunLoopUntil(3000, [&] { return input::LastKeyRecord().vkCode == 'Q'; }));
  EXPECT_EQ(events, (std::vector<std::string>{"WDown", "WUp"}));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].flags & platform::LLKHF_ALTDOWN, 0u);
  EXPECT_EQ(records[0].vkCode, static_cast<std::uint32_t>('W'));
}

TEST_F(KeysUnderOpenbox, KeysAreNamedByTheLetterTheyTypeInTheCurrentLayout) {
  // Make the key that typed q type w (as a layout that moves letters does).
  KeyCode q = XKeysymToKeycode(dpy, XK_q);
  int perCode = 0;
  KeySym* old = XGetKeyboardMapping(dpy, q, 1, &perCode);
  std::vector<KeySym> remapped(static_cast<std::size_t>(perCode), NoSymbol);
  remapped[0] = XK_w;
  if (perCode > 1) remapped[1] = XK_W;
  XChangeKeyboardMapping(dpy, q, perCode, remapped.data(), 1);
  XSync(dpy, False);
  RunLoopUntil(300, [] { return false; });  // the hook's connection takes in the change

  XTestFakeKeyEvent(dpy, q, True, CurrentTime);
  XTestFakeKeyEvent(dpy, q, False, CurrentTime);
  XSync(dpy, False);
  bool seen = RunLoopUntil(3000, [&] { return events.size() >= 2; });
  XChangeKeyboardMapping(dpy, q, perCode, old, 1);
  XFree(old);
  XSync(dpy, False);
  ASSERT_TRUE(seen);
  EXPECT_EQ(events, (std::vector<std::string>{"WDown", "WUp"}));
  EXPECT_EQ(records[0].scanCode, q);
}

TEST_F(KeysUnderOpenbox, NoEventsOnceRemoved) {
  input::RemoveKeyHook();
  EXPECT_EQ(input::KeyHookHandle(), 0u);
  Key(XK_w, true);
  Key(XK_w, false);
  RunLoopUntil(300, [] { return false; });
  EXPECT_TRUE(events.empty());
  input::InstallKeyHook();  // and again after a removal
  Key(XK_Escape, true);
  Key(XK_Escape, false);
  EXPECT_TRUE(RunLoopUntil(3000, [&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"EscDown"});
}

// Foreground changes, recorded.
std::vector<platform::HWND>* foregrounds = nullptr;
void OnWinEvent(platform::HWINEVENTHOOK, std::uint32_t event, platform::HWND hwnd, std::int32_t,
                std::int32_t, std::uint32_t, std::uint32_t) {
  if (event == platform::EVENT_SYSTEM_FOREGROUND) foregrounds->push_back(hwnd);
}

TEST(Foreground, ChangesOfTheActiveWindowPropertyAreForegroundChangesButZeroIsNone) {
  testsupport::XServer server(false, 320, 200);
  ASSERT_TRUE(server.Ok());
  server.Export();
  testsupport::XClient client(server.Display());
  Display* dpy = client.Raw();
  Atom active = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
  // A notification carries no value: the hook reads the property when it sees the event, so
  // each write is given time to be seen alone.
  auto setActive = [&](Window w) {
    XChangeProperty(dpy, DefaultRootWindow(dpy), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&w), 1);
    XSync(dpy, False);
    RunLoopUntil(100, [] { return false; });
  };
  setActive(0x400001);  // before the hook: the starting point, no change

  std::vector<platform::HWND> seen;
  foregrounds = &seen;
  platform::HWINEVENTHOOK hook =
      platform::SetWinEventHook(platform::EVENT_MIN, platform::EVENT_MAX, 0, &OnWinEvent, 0, 0,
                                platform::WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, 0u);
  for (Window w : {0x400001ul, 0x0ul, 0x400002ul, 0x400002ul, 0x0ul, 0x400003ul}) setActive(w);
  XDeleteProperty(dpy, DefaultRootWindow(dpy), active);
  XSync(dpy, False);
  RunLoopUntil(100, [] { return false; });
  EXPECT_EQ(seen, (std::vector<platform::HWND>{0x400002, 0x400003}));

  EXPECT_TRUE(platform::UnhookWinEvent(hook));
  EXPECT_FALSE(platform::UnhookWinEvent(hook));
  setActive(0x400004);
  EXPECT_EQ(seen.size(), 2u);
  foregrounds = nullptr;
}

TEST(Foreground, ActivatingAWindowUnderOpenboxReportsIt) {
  testsupport::XServer server(true, 640, 480);
  ASSERT_TRUE(server.Ok());
  server.Export();
  testsupport::XClient client(server.Display());
  Display* dpy = client.Raw();
  Window a = MakeActiveWindow(dpy, "A", 0);
  ASSERT_TRUE(testsupport::WaitUntil(5000, [&] { return FocusOf(dpy) == a; }));

  std::vector<platform::HWND> seen;
  foregrounds = &seen;
  platform::HWINEVENTHOOK hook =
      platform::SetWinEventHook(platform::EVENT_MIN, platform::EVENT_MAX, 0, &OnWinEvent, 0, 0, 0);
  ASSERT_NE(hook, 0u);
  Window b = MakeWindow(dpy, "B", 0);
  Activate(dpy, b);
  ASSERT_TRUE(RunLoopUntil(5000, [&] { return !seen.empty() && seen.back() == b; }));
  Activate(dpy, a);
  ASSERT_TRUE(RunLoopUntil(5000, [&] { return seen.back() == a; }));
  for (platform::HWND h : seen) EXPECT_NE(h, 0u);
  platform::UnhookWinEvent(hook);
  foregrounds = nullptr;
}

}  // namespace

namespace {

int otherClientErrors = 0;
int CountOtherClientError(Display*, XErrorEvent*) {
  ++otherClientErrors;
  return 0;
}

}  // namespace

TEST(XErrorHandlers, ErrorsOfAnotherClientReachItsHandlerAfterTheKeyHookComesBack) {
  testsupport::XServer server(false, 320, 240);
  ASSERT_TRUE(server.Ok());
  server.Export();
  XSetErrorHandler(&CountOtherClientError);
  // The key hook's connection and the platform's window connection each put their handler
  // before the one they found; taking the hook away and back must not make the chain a loop.
  input::InstallKeyHook();
  ASSERT_NE(input::KeyHookHandle(), 0u);
  platform::GetForegroundWindow();
  input::RemoveKeyHook();
  input::InstallKeyHook();
  ASSERT_NE(input::KeyHookHandle(), 0u);

  Display* other = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(other, nullptr);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(other, 0x7fffff, &root, &parent, &children, &count);  // no such window
  XSync(other, False);
  EXPECT_EQ(otherClientErrors, 1);
  XCloseDisplay(other);
  input::RemoveKeyHook();
}
