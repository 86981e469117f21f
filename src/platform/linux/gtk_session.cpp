// Starting GTK once for the platform's own use.
#include "platform/linux/gtk_session.h"

#include <gtk/gtk.h>

#include "platform/loop.h"

namespace platform {

bool EnsureGtk() {
  static const bool ok = [] {
    // No accessibility bus: the program never shows GTK widgets of its own.
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // GLib's own sources (reaping launched programs, GTK's X events) run on our loop.
    AddLoopPump([] {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
    });
    return true;
  }();
  return ok;
}

}  // namespace platform
