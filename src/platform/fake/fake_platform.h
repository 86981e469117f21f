// A whole fake platform for tests of the program's logic: every service of the set is a fake
// (the in-memory desktop of windows, forms, monitors, pointer, keys, hooks, gamepad, loop,
// processes, launching, session and shell windows; no GL context), installed together with one
// UseServices call for its lifetime, so nothing the test reaches falls through to the session.
#pragma once
#include "platform/fake/fake_forms.h"
#include "platform/fake/fake_gamepad.h"
#include "platform/fake/fake_hooks.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_log.h"
#include "platform/fake/fake_loop.h"
#include "platform/fake/fake_monitors.h"
#include "platform/fake/fake_pointer.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_session.h"
#include "platform/fake/fake_shell_windows.h"
#include "platform/fake/fake_windows.h"

namespace platform::fake {

struct FakePlatform {
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  CallLog log;
  FakeLoop loop;
  FakeWindows windows;
  FakeForms forms{windows};
  FakeMonitors monitors;
  FakePointer pointer;
  FakeGamepad gamepad;
  FakeHooks hooks;
  FakeProcess process;
  FakeShell shell;
  FakeSession session;
  FakeShellWindows shellWindows{windows};
  FakeKeyboard keyboard;
};

}  // namespace platform::fake
