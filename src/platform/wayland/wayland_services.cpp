// The Wayland session's row: the compositor's output, virtual input, the foreign-toplevel list,
// our own surfaces' keys and pointer, layer-shell forms with EGL, the display's lock.
#include "platform/wayland/egl_window.h"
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
  set.pointer = &WaylandPointer();
  set.keyboard = &WaylandKeyboard();
  set.windows = &WaylandWindows();
  set.shellWindows = &WaylandShellWindows();
  set.hooks = &WaylandHooks();
  set.session = &WaylandSession();
  set.createGlWindow = &CreateEglWindow;
}

}  // namespace platform::wayland
