// The Wayland session's row: the compositor's output, virtual input (the wlroots one, else
// KWin's fake input), the foreign-toplevel list (else KWin's window list), our own surfaces'
// keys and pointer, layer-shell forms with EGL, the display's lock, the keyboard on screen.
#include "platform/wayland/egl_window.h"
#include "platform/wayland/kwin_input.h"
#include "platform/wayland/plasma_windows.h"
#include "platform/wayland/toplevels.h"
#include "platform/wayland/wayland_backends.h"
#include "platform/wayland/wayland_forms.h"
#include "platform/wayland/wayland_session.h"

namespace platform::wayland {

bool Serves() {
  return Active();
}

void Provide(Services& set) {
  set.forms = &WaylandForms();
  set.monitors = &WaylandMonitors();
  const bool kwinInput = Session().virtualPointers == nullptr && Session().fakeInput != nullptr;
  set.pointer = kwinInput ? &KWinPointer() : &WaylandPointer();
  set.keyboard = kwinInput ? &KWinKeyboard() : &WaylandKeyboard();
  set.windows = &WaylandWindows();
  const bool kwinList = Session().toplevelManagerName == 0 && Session().plasmaWindowsName != 0;
  set.shellWindows = kwinList ? &PlasmaShellWindows() : &WaylandShellWindows();
  set.hooks = &WaylandHooks();
  set.session = &WaylandSession();
  set.screenKeyboard = &WaylandScreenKeyboard();
  set.createGlWindow = &CreateEglWindow;
}

}  // namespace platform::wayland
