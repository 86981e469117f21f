// The main form's handlers of the keyboard hook's events (KeyState), the wheel timers that
// turn wheel rolls into held keys, and the foreground hook's link to the form.
#include <cstdlib>

#include "app/frmMain.h"
#include "app/key_tables.h"
#include "core/shared_state.h"
#include "desktop/modProcesses.h"
#include "input/modEventHook.h"
#include "input/modKeyHook.h"
#include "input/modWheel.h"

namespace app {

void frmMain::ConnectInputEvents() {
  khclass->OnKeyWDown = [] { KeyState.Set(core::KeyForward, true); };
  khclass->OnKeyWUp = [] { KeyState.Set(core::KeyForward, false); };
  khclass->OnKeyADown = [] { KeyState.Set(core::KeyLeft, true); };
  khclass->OnKeyAUp = [] { KeyState.Set(core::KeyLeft, false); };
  khclass->OnKeySDown = [] { KeyState.Set(core::KeyBack, true); };
  khclass->OnKeySUp = [] { KeyState.Set(core::KeyBack, false); };
  khclass->OnKeyDDown = [] { KeyState.Set(core::KeyRight, true); };
  khclass->OnKeyDUp = [] { KeyState.Set(core::KeyRight, false); };
  // Esc closes the world's context menu; closing it gives the world back, as a left click
  // would (a menu that closes leaves the user where they were).
  khclass->OnKeyEscDown = [] {
    if (!desktop::KillProcessByName("TarvelContextMenu.exe")) return;
    core::DesktopMode = false;
    core::WorldActive = true;
  };
  input::KeyHookReceiver = khclass.get();
  input::EventHookReceiver.ResetInputState = [this] { ResetInputState(); };
  input::EventHookReceiver.hWnd = hWnd;
  tmrWheel1->OnTimer = [this] { tmrWheel1_Timer(); };
  tmrWheel2->OnTimer = [this] { tmrWheel2_Timer(); };
}

void frmMain::tmrWheel1_Timer() {
  if (core::isconnected || input::WheelDelta == 0) return;
  if (input::WheelDelta > 0) {
    if (KeyState[core::KeyBack]) KeyState.Set(core::KeyBack, false);
    if (!KeyState[core::KeyForward]) KeyState.Set(core::KeyForward, true);
  } else {
    if (KeyState[core::KeyForward]) KeyState.Set(core::KeyForward, false);
    if (!KeyState[core::KeyBack]) KeyState.Set(core::KeyBack, true);
  }
  // Arming the release: a countdown that runs already goes on from its first arming.
  tmrWheel2->Interval = 3 * std::abs(input::WheelDelta);
  if (!tmrWheel2->Enabled()) tmrWheel2->Enabled(true);
}

void frmMain::tmrWheel2_Timer() {
  input::WheelDelta = 0;
  if (KeyState[core::KeyForward]) KeyState.Set(core::KeyForward, false);
  if (KeyState[core::KeyBack]) KeyState.Set(core::KeyBack, false);
  tmrWheel2->Enabled(false);
}

}  // namespace app
