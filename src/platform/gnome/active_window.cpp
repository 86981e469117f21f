// Window activations from the accessibility bus (org.a11y.atspi.Event.Window Activate and
// Deactivate, which GTK and the shell send). Deactivation comes after the next window's
// activation, so it clears only the window it names. The shell is the process that owns
// org.gnome.Shell on the session bus.
#include "platform/gnome/active_window.h"

#include <gio/gio.h>

#include "platform/linux/accessibility_bus.h"

namespace platform::gnome {

namespace {

constexpr const char* kWindowEvents = "org.a11y.atspi.Event.Window";
constexpr int kBusCallMs = 1000;

struct Watch {
  bool started = false;
  bool ok = false;
  std::function<void()> changed;
  std::optional<ActiveWindow> active;
  std::string sender, path;  // the active window's object
};

Watch& W() {
  static auto* watch = new Watch;  // lives for the whole process
  return *watch;
}

std::uint32_t ShellPid() {
  GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (session == nullptr) return 0;
  GVariant* reply = g_dbus_connection_call_sync(
      session, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "GetConnectionUnixProcessID", g_variant_new("(s)", "org.gnome.Shell"), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kBusCallMs, nullptr, nullptr);
  g_object_unref(session);
  if (reply == nullptr) return 0;
  std::uint32_t pid = 0;
  g_variant_get(reply, "(u)", &pid);
  g_variant_unref(reply);
  return pid;
}

void OnWindowEvent(const linux_shared::AccessibleEvent& e) {
  Watch& w = W();
  if (e.member == "Activate") {
    ActiveWindow a;
    a.title = e.text;
    a.application = linux_shared::AccessibleApplicationName(e.sender);
    a.pid = linux_shared::AccessibleSenderPid(e.sender);
    a.shell = a.pid != 0 && a.pid == ShellPid();
    w.active = a;
    w.sender = e.sender;
    w.path = e.path;
    if (w.changed) w.changed();
  } else if ((e.member == "Deactivate" || e.member == "Destroy") && e.sender == w.sender &&
             e.path == w.path) {
    w.active.reset();
    w.sender.clear();
    w.path.clear();
  }
}

}  // namespace

bool WatchActiveWindow(std::function<void()> changed) {
  Watch& w = W();
  w.changed = std::move(changed);
  if (w.started) return w.ok;
  w.started = true;
  w.ok = linux_shared::ListenToAccessibleEvents(
      {"window:activate", "window:deactivate", "window:destroy"}, kWindowEvents, &OnWindowEvent);
  return w.ok;
}

std::optional<ActiveWindow> ReportedActiveWindow() {
  return W().active;
}

}  // namespace platform::gnome
