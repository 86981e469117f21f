// The remote-desktop session over GDBus: CreateSession and Start answered before the first
// event (so a refusal is seen), then each event a call whose answer nobody waits for.
#include "platform/gnome/remote_desktop.h"

#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace platform::gnome {

namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kSessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr int kCallTimeoutMs = 5000;

struct Remote {
  GDBusConnection* bus = nullptr;
  std::string session;  // the session's object path once started
  bool tried = false;
};

Remote& R() {
  static auto* remote = new Remote;  // lives for the whole process
  return *remote;
}

GDBusConnection* Bus() {
  if (R().bus == nullptr) R().bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return R().bus;
}

// A call whose outcome we need; nullptr (the error on standard error) when it failed.
GVariant* CallNow(const char* path, const char* interface, const char* method, GVariant* args) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(Bus(), kService, path, interface, method, args, nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
  if (reply == nullptr) {
    std::fprintf(stderr, "tarvel: GNOME's remote desktop refused %s: %s\n", method,
                 error != nullptr ? error->message : "no answer");
    g_clear_error(&error);
  }
  return reply;
}

void Notify(const char* method, GVariant* args) {
  if (!StartRemoteDesktop()) {
    g_variant_unref(g_variant_ref_sink(args));
    return;
  }
  g_dbus_connection_call(Bus(), kService, R().session.c_str(), kSessionInterface, method, args,
                         nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr,
                         nullptr);
}

}  // namespace

bool RemoteDesktopOffered() {
  static const bool offered = [] {
    if (Bus() == nullptr) return false;
    GVariant* reply = g_dbus_connection_call_sync(
        Bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kService), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    if (reply == nullptr) return false;
    gboolean has = FALSE;
    g_variant_get(reply, "(b)", &has);
    g_variant_unref(reply);
    return has == TRUE;
  }();
  return offered;
}

bool StartRemoteDesktop() {
  if (!R().session.empty()) return true;
  if (R().tried || Bus() == nullptr) return false;
  R().tried = true;
  GVariant* created =
      CallNow("/org/gnome/Mutter/RemoteDesktop", kService, "CreateSession", nullptr);
  if (created == nullptr) return false;
  const char* path = nullptr;
  g_variant_get(created, "(&o)", &path);
  const std::string session = path;
  g_variant_unref(created);
  GVariant* started = CallNow(session.c_str(), kSessionInterface, "Start", nullptr);
  if (started == nullptr) return false;
  g_variant_unref(started);
  R().session = session;
  return true;
}

void PointerMotion(double dx, double dy) {
  Notify("NotifyPointerMotionRelative", g_variant_new("(dd)", dx, dy));
}

void PointerButton(std::int32_t button, bool down) {
  Notify("NotifyPointerButton", g_variant_new("(ib)", button, down));
}

void PointerWheel(bool horizontal, std::int32_t notches) {
  Notify("NotifyPointerAxisDiscrete", g_variant_new("(ui)", horizontal ? 1u : 0u, notches));
}

void KeySym(std::uint32_t keysym, bool down) {
  Notify("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, down));
}

}  // namespace platform::gnome
