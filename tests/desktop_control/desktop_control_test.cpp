// The gamepad's desktop actions and the foreground classification on the fake platform:
// which input is simulated, which windows are refused, the gates, the trigger scrolling.
#include <gtest/gtest.h>
#include <linux/sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "desktop/modShellWatch.h"
#include "input/clsXInput.h"
#include "input/modEventHook.h"
#include "input/modInputSimulation.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_pointer.h"
#include "platform/fake/fake_shell_windows.h"
#include "platform/fake/fake_windows.h"
#include "platform/hooks.h"
#include "platform/processes.h"
#include "support/module_state.h"
#include "support/process.h"

namespace {

using platform::HWND;

// Starts argv at exactly that pid (clone3 with set_tid, root only); the child's pid, or -1.
pid_t StartWithPid(pid_t pid, std::vector<std::string> argv) {
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  clone_args args{};
  args.exit_signal = SIGCHLD;
  args.set_tid = reinterpret_cast<std::uintptr_t>(&pid);
  args.set_tid_size = 1;
  const long child = syscall(SYS_clone3, &args, sizeof args);
  if (child == 0) {
    execv(raw[0], raw.data());
    _exit(127);
  }
  return static_cast<pid_t>(child);
}

void Reap(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}
using platform::WindowRole;
using platform::fake::FakeWindow;
using platform::fake::KeyEvent;

constexpr std::int32_t kAllActions =
    platform::WS_THICKFRAME | platform::WS_MAXIMIZEBOX | platform::WS_MINIMIZEBOX;

struct ZOrderCall {
  HWND hwnd, insertAfter;
  bool show, activate;
  bool operator==(const ZOrderCall&) const = default;
};

class DesktopControl : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetModuleState();
    core::SimulateInput = true;
    core::DesktopMode = true;
    main = windows.Add(FakeWindow{0, "Tarvel", "Tarvel", {0, 0, 1920, 1080}, 0, 0, true});
    editor = windows.Add(FakeWindow{0, "Gedit", "notes", {100, 100, 600, 500}, kAllActions});
    input::ControlHost.hWnd = main;
    input::ControlHost.Fire = [this] { ++shots; };
    input::ControlHost.ResetInputState = [this] {
      ++resets;
      core::DesktopMode = true;
    };
    input::ControlHost.MeasureScreen = [] {};
    input::ControlHost.ScreenCentre = [] { return platform::POINT{960, 540}; };
    input::ControlHost.SticksAtRest = [this] { return sticksAtRest; };
    input::ControlHost.SetWindowZOrder = [this](HWND h, HWND after, std::int32_t, std::int32_t,
                                                std::int32_t, std::int32_t, bool show,
                                                bool activate) {
      zorder.push_back({h, after, show, activate});
      return 1;
    };
    shell.foreground = editor;
    shell.underPointer = editor;
  }
  // The host's callbacks reach this fixture: gone with it.
  void TearDown() override { testsupport::ResetModuleState(); }

  HWND AddShellWindow(const char* cls, const char* title) {
    return windows.Add(FakeWindow{0, cls, title, {0, 0, 1920, 40}});
  }
  std::vector<std::uint32_t> MouseFlags() const {
    std::vector<std::uint32_t> out;
    for (const auto& e : pointer.events) out.push_back(e.flags);
    return out;
  }
  std::vector<KeyEvent> Stroke(std::uint8_t vk) const {
    const auto scan = static_cast<std::uint8_t>(vk + 8);
    return {{vk, scan, 0, platform::SimulatedInputMark},
            {vk, scan, platform::KEYEVENTF_KEYUP, platform::SimulatedInputMark}};
  }

  platform::fake::FakeWindows windows;
  platform::fake::FakeShellWindows shell{windows};
  platform::fake::FakePointer pointer;
  platform::fake::FakeKeyboard keys;
  HWND main = 0, editor = 0;
  int shots = 0, resets = 0;
  bool sticksAtRest = true;
  std::vector<ZOrderCall> zorder;
};

TEST_F(DesktopControl, ForegroundRolesSetTheGates) {
  struct Case {
    WindowRole role;
    bool simulateInput, pointerFrozen, backHeld;
  } cases[] = {
      {WindowRole::Ordinary, true, false, true},
      {WindowRole::ShellPopup, true, true, true},
      {WindowRole::VolumeDisplay, true, false, true},
      {WindowRole::GamepadProgram, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.role));
    shell.state[editor].role = c.role;
    core::SimulateInput = !c.simulateInput;
    core::PointerFrozen = !c.pointerFrozen;
    core::BackHeld = true;
    desktop::ClassifyForeground(0);  // 0: the window in front
    EXPECT_EQ(core::SimulateInput, c.simulateInput);
    EXPECT_EQ(core::PointerFrozen, c.pointerFrozen);
    EXPECT_EQ(core::BackHeld, c.backHeld);
    EXPECT_EQ(desktop::IsModernWindow(editor), c.role != WindowRole::Ordinary);
    EXPECT_EQ(desktop::IsShellAppForeground(), c.role != WindowRole::Ordinary);
    EXPECT_EQ(desktop::IsAppFrameForeground(), c.role == WindowRole::GamepadProgram);
  }
  // A window given is classified instead of the one in front; nothing is activated.
  const HWND popup = AddShellWindow("Xfce4-notifyd", "");
  shell.state[popup].role = WindowRole::ShellPopup;
  shell.state[editor].role = WindowRole::Ordinary;
  desktop::ClassifyForeground(popup);
  EXPECT_TRUE(core::PointerFrozen);
  EXPECT_TRUE(shell.activated.empty());
}

TEST_F(DesktopControl, InfoTitleAndStyleQueries) {
  const auto info = desktop::GetWindowInfo(editor, true, true);
  EXPECT_EQ(info.Text, "notes");
  EXPECT_EQ(info.ClassName, "Gedit");
  EXPECT_EQ(desktop::GetWindowInfo(editor, false, true).Text, "");
  EXPECT_EQ(desktop::GetWindowTitle(editor), "notes");
  EXPECT_TRUE(desktop::HasSizingBorder(editor));
  EXPECT_FALSE(desktop::HasMaximizeBox(main));
  EXPECT_FALSE(desktop::HasMinimizeBox(0x9999));  // not a window
  EXPECT_EQ(desktop::VirtualScreenWidth(), 1920);
  EXPECT_EQ(desktop::VirtualScreenHeight(), 1080);
  const HWND child = 0x7777;
  shell.topLevelOf[child] = editor;
  shell.underPointer = child;
  EXPECT_EQ(desktop::TopWindowAtPoint({200, 200}), editor);
}

TEST_F(DesktopControl, StyleNoActivateIsAddedOnce) {
  windows.Find(editor)->exStyle = 0x8;
  EXPECT_EQ(desktop::SetStyleNoActivate(editor), 0x8);
  EXPECT_EQ(windows.Find(editor)->exStyle, 0x8 | platform::WS_EX_NOACTIVATE);
  EXPECT_EQ(desktop::SetStyleNoActivate(editor), 0);
  EXPECT_EQ(windows.Find(editor)->exStyle, 0x8 | platform::WS_EX_NOACTIVATE);
}

TEST_F(DesktopControl, ReturnToDesktopActivatesPanelThenDesktop) {
  const HWND panel = AddShellWindow("Shell_TrayWnd", "");
  const HWND desk = AddShellWindow("Progman", "Program Manager");
  shell.state[editor].role = WindowRole::ShellPopup;
  core::SimulateInput = false;
  core::PointerFrozen = true;
  desktop::ReturnToDesktop();
  EXPECT_TRUE(core::SimulateInput);
  EXPECT_FALSE(core::PointerFrozen);
  EXPECT_EQ(shell.activated, (std::vector<HWND>{panel, desk}));
  EXPECT_NE(windows.Find(editor)->exStyle & platform::WS_EX_NOACTIVATE, 0);
}

TEST_F(DesktopControl, PrimaryPressAndRelease) {
  input::PadPrimaryRelease();  // no press outstanding: nothing
  EXPECT_TRUE(pointer.events.empty());
  input::PadPrimaryPress();
  input::PadPrimaryRelease();
  input::PadPrimaryRelease();
  EXPECT_EQ(MouseFlags(), (std::vector<std::uint32_t>{platform::MOUSEEVENTF_LEFTDOWN,
                                                      platform::MOUSEEVENTF_LEFTUP}));
  // Gated: a shell pop-up or a gamepad program in front, or simulation off.
  for (WindowRole role : {WindowRole::ShellPopup, WindowRole::GamepadProgram}) {
    pointer.events.clear();
    shell.state[editor].role = role;
    input::PadPrimaryPress();
    EXPECT_TRUE(pointer.events.empty());
    EXPECT_FALSE(input::SimLeftDown);
  }
  // In the world A shoots instead.
  shell.state[editor].role = WindowRole::Ordinary;
  core::DesktopMode = false;
  input::PadPrimaryPress();
  EXPECT_EQ(shots, 1);
  EXPECT_TRUE(pointer.events.empty());
}

// A program that reads the pad itself closed the gates; once an ordinary window is in front
// every gated action works again without the left stick's help.
TEST_F(DesktopControl, GatesOpenAgainOnceTheGamepadProgramLeavesTheFront) {
  const struct {
    const char* action;
    std::function<void()> run;
    std::function<bool()> acted;
  } cases[] = {
      {"A", [] { input::PadPrimaryPress(); }, [this] { return !pointer.events.empty(); }},
      {"arrow", [] { input::PressArrowKey(37); }, [this] { return !keys.events.empty(); }},
      {"B", [] { input::PadCancel(); }, [this] { return !keys.events.empty(); }},
      {"X", [] { input::PadCloseWindow(); }, [this] { return !shell.closeRequests.empty(); }},
      {"right shoulder", [] { input::BringWindowFront(); }, [this] { return !zorder.empty(); }},
      {"trigger",
       [] {
         input::PadState.Gamepad.bLeftTrigger = 255;
         input::ScrollFromTriggers(true);
       },
       [this] { return !pointer.events.empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    shell.state[editor].role = WindowRole::GamepadProgram;
    desktop::ClassifyForeground(0);
    ASSERT_FALSE(core::SimulateInput);
    shell.state[editor].role = WindowRole::Ordinary;
    c.run();
    EXPECT_TRUE(c.acted());
    input::ReleaseSimulatedInput();
    pointer.events.clear();
    keys.events.clear();
    shell.closeRequests.clear();
    zorder.clear();
  }
  // The foreground hook opens them as soon as another window comes to the front.
  shell.state[editor].role = WindowRole::GamepadProgram;
  desktop::ClassifyForeground(0);
  const HWND other = windows.Add(FakeWindow{0, "Mousepad", "todo", {0, 0, 300, 200}});
  shell.foreground = other;
  input::WinEventProc(0, platform::EVENT_SYSTEM_FOREGROUND, other, 0, 0, 0, 0);
  EXPECT_TRUE(core::SimulateInput);
}

TEST_F(DesktopControl, HeldButtonIsReleasedWhenDesktopModeEnds) {
  input::PadPrimaryPress();
  input::ToggleDesktopMode();  // to the world
  EXPECT_EQ(MouseFlags(), (std::vector<std::uint32_t>{platform::MOUSEEVENTF_LEFTDOWN,
                                                      platform::MOUSEEVENTF_LEFTUP}));
  EXPECT_FALSE(core::DesktopMode);
  EXPECT_TRUE(core::WorldActive);
  EXPECT_EQ(pointer.position, (platform::POINT{960, 540}));
  input::ToggleDesktopMode();  // back to the desktop
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(core::DesktopMode);
  EXPECT_FALSE(core::WorldActive);
  input::PadPrimaryRelease();  // the release came already
  EXPECT_EQ(pointer.events.size(), 2u);
}

TEST_F(DesktopControl, SecondaryClick) {
  input::PadSecondaryClick();
  EXPECT_EQ(MouseFlags(), (std::vector<std::uint32_t>{platform::MOUSEEVENTF_RIGHTDOWN,
                                                      platform::MOUSEEVENTF_RIGHTUP}));
  pointer.events.clear();
  shell.state[editor].role = WindowRole::ShellPopup;
  input::PadSecondaryClick();
  EXPECT_TRUE(pointer.events.empty());
  EXPECT_EQ(keys.events, Stroke(93));
  keys.events.clear();
  shell.state[editor].role = WindowRole::GamepadProgram;
  input::PadSecondaryClick();
  EXPECT_TRUE(pointer.events.empty() && keys.events.empty());
  core::DesktopMode = false;
  input::PadSecondaryClick();
  EXPECT_TRUE(core::RightClickPending);
  EXPECT_EQ(shots, 1);
}

TEST_F(DesktopControl, ArrowKeysAndEscape) {
  input::PressArrowKey(38);
  EXPECT_EQ(keys.events, Stroke(38));
  keys.events.clear();
  for (WindowRole role :
       {WindowRole::ShellPopup, WindowRole::VolumeDisplay, WindowRole::GamepadProgram}) {
    shell.state[editor].role = role;
    input::PressArrowKey(40);
  }
  EXPECT_TRUE(keys.events.empty());
  shell.state[editor].role = WindowRole::Ordinary;
  desktop::ClassifyForeground(0);
  core::DesktopMode = false;
  input::PadCancel();  // in the world B sends nothing
  EXPECT_TRUE(keys.events.empty());
  core::DesktopMode = true;
  input::PadCancel();
  EXPECT_EQ(keys.events, Stroke(27));
}

TEST_F(DesktopControl, CloseRefusesTheProtectedWindows) {
  const HWND refused[] = {main,
                          AddShellWindow("Progman", "Program Manager"),
                          AddShellWindow("Shell_TrayWnd", ""),
                          windows.desktop,
                          AddShellWindow("ThunderRT6FormDC", "Tarvel Launcher"),
                          AddShellWindow("ThunderRT6FormDC", "Tarvel Wallpaper"),
                          AddShellWindow("ThunderRT6FormDC", "Start Menu"),
                          0};
  for (HWND w : refused) {
    shell.underPointer = w;
    input::PadCloseWindow();
  }
  EXPECT_TRUE(shell.closeRequests.empty());
  shell.underPointer = editor;
  core::DesktopMode = false;
  input::PadCloseWindow();  // only in desktop mode
  EXPECT_TRUE(shell.closeRequests.empty());
  core::DesktopMode = true;
  input::PadCloseWindow();
  EXPECT_EQ(shell.closeRequests, (std::vector<std::pair<HWND, std::uint32_t>>{{editor, 400}}));
  EXPECT_EQ(input::PendingClose, 0u);
}

TEST_F(DesktopControl, BackAndXEndsTheOwnerOrFallsBackToClosing) {
  testsupport::Process victim({"/bin/sleep", "30"});
  ASSERT_TRUE(victim.Started());
  shell.state[editor].processId = static_cast<std::uint32_t>(victim.Pid());
  core::BackHeld = true;
  input::PadCloseWindow();
  EXPECT_EQ(victim.Wait(5000), 128 + 9);  // ended at once
  EXPECT_TRUE(shell.closeRequests.empty());
  shell.state[editor].processId = 0;  // the owner is not confirmed: the close request instead
  input::PadCloseWindow();
  EXPECT_EQ(shell.closeRequests.size(), 1u);
}

// A session window that is none of the named ones (a second panel): no close request, no end,
// and the stick clicks neither send it back nor bring it to the front.
TEST_F(DesktopControl, SessionWindowsGetNeitherTheRequestNorTheirEndNorAnotherPlace) {
  testsupport::Process panel({"/bin/sleep", "30"});
  ASSERT_TRUE(panel.Started());
  AddShellWindow("Shell_TrayWnd", "");  // the top panel, which the named checks find
  ASSERT_NE(windows.FindWindowA("Shell_TrayWnd", ""), editor);
  shell.state[editor].processId = static_cast<std::uint32_t>(panel.Pid());
  shell.state[editor].session = true;
  for (const bool backHeld : {false, true}) {
    core::BackHeld = backHeld;
    input::PadCloseWindow();
  }
  input::SendWindowBack();
  input::BringWindowFront();
  EXPECT_TRUE(shell.closeRequests.empty());
  EXPECT_TRUE(panel.Running());
  EXPECT_TRUE(zorder.empty());
  EXPECT_TRUE(shell.activated.empty());
  EXPECT_EQ(core::DragTarget, 0u);
}

// Between the confirmation of the owner and its end the desktop changes: nothing is signalled.
TEST_F(DesktopControl, BackAndXEndsNothingWhenTheOwnerChangesAfterTheConfirmation) {
  testsupport::Process other({"/bin/sleep", "30"});
  ASSERT_TRUE(other.Started());
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"the window is gone", [&] { windows.Remove(editor); }},
      {"the window is another process's",
       [&] { shell.state[editor].processId = static_cast<std::uint32_t>(other.Pid()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor = windows.Add(FakeWindow{0, "Gedit", "notes", {100, 100, 600, 500}, kAllActions});
    shell.underPointer = editor;
    testsupport::Process victim({"/bin/sleep", "30"});
    ASSERT_TRUE(victim.Started());
    shell.state[editor].processId = static_cast<std::uint32_t>(victim.Pid());
    int queries = 0;
    shell.afterOwnerQuery = [&](HWND) {
      if (queries++ == 0) c.change();
    };
    core::BackHeld = true;
    input::PadCloseWindow();
    shell.afterOwnerQuery = nullptr;
    EXPECT_TRUE(victim.Running());
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(shell.closeRequests.empty());
    EXPECT_EQ(input::PendingClose, 0u);
  }
}

// A process that got the owner's pid after the owner ended is another process (another start
// time): it is not signalled. Making a process with a chosen pid takes root (clone3 set_tid).
TEST_F(DesktopControl, BackAndXSparesAProcessThatReusedTheOwnersPid) {
  testsupport::Process owner({"/bin/sleep", "30"});
  ASSERT_TRUE(owner.Started());
  const pid_t pid = owner.Pid();
  const std::uint64_t ownerStart = platform::ProcessStartTime(pid);
  ASSERT_NE(ownerStart, 0u);
  // A later start time than the owner's: the boot clock moves on by a tick first.
  ASSERT_TRUE(testsupport::WaitUntil(2000, [&] {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ticks = static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
    return static_cast<std::uint64_t>(now.tv_sec) * ticks +
               static_cast<std::uint64_t>(now.tv_nsec) * ticks / 1000000000u >
           ownerStart + 1;
  }));
  shell.state[editor].processId = static_cast<std::uint32_t>(pid);
  pid_t successor = -1;
  bool replaced = false;
  shell.afterOwnerQuery = [&](HWND) {
    if (replaced) return;
    replaced = true;
    kill(pid, SIGKILL);
    owner.Wait(5000);
    successor = StartWithPid(pid, {"/bin/sleep", "30"});
  };
  core::BackHeld = true;
  input::PadCloseWindow();
  shell.afterOwnerQuery = nullptr;
  if (successor != pid) {
    if (successor > 0) Reap(successor);
    GTEST_SKIP() << "cannot start a process with a chosen pid here (needs root)";
  }
  EXPECT_NE(platform::ProcessStartTime(pid), ownerStart);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the process that reused the pid was ended";
  Reap(pid);
}

TEST_F(DesktopControl, ReorderingSendsBackAndBringsFront) {
  input::SendWindowBack();
  EXPECT_EQ(zorder, (std::vector<ZOrderCall>{{editor, platform::HWND_NOTOPMOST, true, false},
                                             {editor, platform::HWND_BOTTOM, false, false},
                                             {main, platform::HWND_BOTTOM, false, false}}));
  EXPECT_EQ(core::DragTarget, editor);
  zorder.clear();
  input::BringWindowFront();
  EXPECT_EQ(zorder, (std::vector<ZOrderCall>{{editor, platform::HWND_TOPMOST, true, false},
                                             {editor, platform::HWND_NOTOPMOST, true, false}}));
  EXPECT_EQ(shell.activated, std::vector<HWND>{editor});
  zorder.clear();
  // The launcher only changes its topmost state; the shell's windows are left alone.
  const HWND launcher = AddShellWindow("ThunderRT6FormDC", "Tarvel Launcher");
  shell.underPointer = launcher;
  input::BringWindowFront();
  EXPECT_EQ(zorder, (std::vector<ZOrderCall>{{launcher, platform::HWND_TOPMOST, true, false}}));
  zorder.clear();
  for (const char* cls : {"Progman", "Shell_TrayWnd", "WorkerW"}) {
    shell.underPointer = AddShellWindow(cls, "x");
    input::SendWindowBack();
    input::BringWindowFront();
  }
  EXPECT_TRUE(zorder.empty());
  EXPECT_EQ(core::DragTarget, 0u);
  // A frozen pointer clears the target and does nothing else.
  core::DragTarget = editor;
  shell.state[editor].role = WindowRole::ShellPopup;
  shell.underPointer = editor;
  input::BringWindowFront();
  EXPECT_TRUE(zorder.empty());
  EXPECT_EQ(core::DragTarget, 0u);
}

TEST_F(DesktopControl, ShouldersMaximiseRestoreAndMinimise) {
  input::MaximizeTarget();  // no target: the window in front becomes it
  EXPECT_EQ(core::DragTarget, editor);
  input::MaximizeTarget();  // maximised: restored
  input::MinimizeTarget();
  input::MaximizeTarget();  // minimised: restored
  using Shown = std::vector<std::pair<HWND, int>>;
  EXPECT_EQ(shell.shown, (Shown{{editor, platform::SW_SHOWMAXIMIZED},
                                {editor, platform::SW_RESTORE},
                                {editor, platform::SW_SHOWMINIMIZED},
                                {editor, platform::SW_RESTORE}}));
  shell.shown.clear();
  windows.Find(editor)->style = platform::WS_THICKFRAME;  // neither action allowed
  input::MaximizeTarget();
  input::MinimizeTarget();
  core::DragTarget = main;  // the world window is never maximised
  windows.Find(main)->style = kAllActions;
  input::MaximizeTarget();
  EXPECT_TRUE(shell.shown.empty());
}

TEST_F(DesktopControl, TriggersScroll) {
  struct Case {
    std::uint8_t lt, rt;
    bool backHeld, sticksAtRest;
    int frames;
    std::uint32_t flags;
    std::vector<std::int32_t> steps;
  } cases[] = {
      {128, 0, false, true, 2, platform::MOUSEEVENTF_WHEEL, {19, 19}},
      {255, 0, false, true, 3, platform::MOUSEEVENTF_WHEEL, {76, 77, 77}},
      {0, 255, false, true, 1, platform::MOUSEEVENTF_WHEEL, {-76}},
      {255, 0, true, true, 1, platform::MOUSEEVENTF_HWHEEL, {-76}},
      {0, 128, true, true, 1, platform::MOUSEEVENTF_HWHEEL, {19}},
      {100, 100, false, true, 2, platform::MOUSEEVENTF_WHEEL, {}},
      {255, 0, false, false, 2, platform::MOUSEEVENTF_WHEEL, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.lt) << "/" << int(c.rt));
    pointer.events.clear();
    input::ScrollRun = 0;
    input::PadState.Gamepad.bLeftTrigger = c.lt;
    input::PadState.Gamepad.bRightTrigger = c.rt;
    core::BackHeld = c.backHeld;
    sticksAtRest = c.sticksAtRest;
    for (int i = 0; i < c.frames; ++i) {
      input::ScrollFromTriggers(true);
      input::ScrollFromTriggers(false);
    }
    std::vector<std::int32_t> steps;
    for (const auto& e : pointer.events) {
      EXPECT_EQ(e.flags, c.flags);
      steps.push_back(e.data);
    }
    EXPECT_EQ(steps, c.steps);
  }
  // A press that is not full restarts the run.
  input::ScrollRun = 5;
  input::PadState.Gamepad.bLeftTrigger = 200;
  input::PadState.Gamepad.bRightTrigger = 0;
  sticksAtRest = true;
  input::ScrollFromTriggers(true);
  EXPECT_EQ(input::ScrollRun, 0);
  // A full press let go completely and pressed again starts again at the first step's rate.
  pointer.events.clear();
  for (std::uint8_t lt : {255, 255, 255, 0, 255}) {
    input::PadState.Gamepad.bLeftTrigger = lt;
    input::ScrollFromTriggers(true);
    input::ScrollFromTriggers(false);
  }
  std::vector<std::int32_t> steps;
  for (const auto& e : pointer.events) steps.push_back(e.data);
  EXPECT_EQ(steps, (std::vector<std::int32_t>{76, 77, 77, 76}));
}

}  // namespace
