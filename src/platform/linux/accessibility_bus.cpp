// The accessibility bus over GDBus: its address from the session bus's org.a11y.Bus (or
// AT_SPI_BUS_ADDRESS, as every AT-SPI client honours it), a connection of our own whose
// signals are dispatched on a main context of its own, which the loop runs.
#include "platform/linux/accessibility_bus.h"

#include <gio/gio.h>

#include <cstdlib>
#include <map>

#include "platform/loop.h"

namespace linux_shared {

namespace {

constexpr int kBusCallMs = 1000;
// An application that takes longer is busy; its name stays unknown rather than stall the loop.
constexpr int kApplicationCallMs = 250;
constexpr std::size_t kKnownApplications = 256;

struct Bus {
  GDBusConnection* connection = nullptr;
  GMainContext* context = nullptr;
  std::map<std::string, std::string> applicationNames;
};

GDBusConnection* Connect() {
  std::string address;
  if (const char* a = std::getenv("AT_SPI_BUS_ADDRESS"); a != nullptr && *a != '\0') {
    address = a;
  } else {
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (session == nullptr) return nullptr;
    // Only a bus that runs: asking for its address would start one.
    GVariant* owned = g_dbus_connection_call_sync(
        session, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.a11y.Bus"), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, kBusCallMs, nullptr, nullptr);
    gboolean has = FALSE;
    if (owned != nullptr) {
      g_variant_get(owned, "(b)", &has);
      g_variant_unref(owned);
    }
    GVariant* reply =
        has ? g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                          "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                          G_DBUS_CALL_FLAGS_NONE, kBusCallMs, nullptr, nullptr)
            : nullptr;
    g_object_unref(session);
    if (reply == nullptr) return nullptr;
    const char* given = nullptr;
    g_variant_get(reply, "(&s)", &given);
    address = given;
    g_variant_unref(reply);
  }
  return g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

Bus& B() {
  static Bus* bus = [] {
    auto* b = new Bus;  // lives for the whole process
    b->connection = Connect();
    if (b->connection != nullptr) {
      b->context = g_main_context_new();
      platform::AddLoopPump([b] {
        while (g_main_context_iteration(b->context, FALSE)) {
        }
      });
    }
    return b;
  }();
  return *bus;
}

void OnSignal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar*,
              const gchar* member, GVariant* parameters, gpointer data) {
  if (sender == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(siiva{sv})"))) return;
  AccessibleEvent event;
  event.sender = sender;
  event.path = path;
  event.member = member;
  const char* detail = nullptr;
  std::int32_t detail2 = 0;
  GVariant* any = nullptr;
  g_variant_get(parameters, "(&siiv@a{sv})", &detail, &event.detail1, &detail2, &any, nullptr);
  event.detail = detail;
  if (g_variant_is_of_type(any, G_VARIANT_TYPE_STRING))
    event.text = g_variant_get_string(any, nullptr);
  g_variant_unref(any);
  (*static_cast<std::function<void(const AccessibleEvent&)>*>(data))(event);
}

}  // namespace

bool AccessibilityBusRuns() {
  return B().connection != nullptr;
}

bool ListenToAccessibleEvents(const std::vector<std::string>& kinds, const char* interface,
                              std::function<void(const AccessibleEvent&)> handler) {
  if (!AccessibilityBusRuns()) return false;
  for (const std::string& kind : kinds) {
    GVariant* registered = g_dbus_connection_call_sync(
        B().connection, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
        "org.a11y.atspi.Registry", "RegisterEvent",
        g_variant_new("(s@ass)", kind.c_str(), g_variant_new_strv(nullptr, 0), ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, kBusCallMs, nullptr, nullptr);
    if (registered == nullptr) return false;
    g_variant_unref(registered);
  }
  // Signals go to the main context that is the thread's default when subscribing.
  g_main_context_push_thread_default(B().context);
  g_dbus_connection_signal_subscribe(
      B().connection, nullptr, interface, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &OnSignal, new std::function<void(const AccessibleEvent&)>(std::move(handler)), nullptr);
  g_main_context_pop_thread_default(B().context);
  return true;
}

std::uint32_t AccessibleSenderPid(const std::string& sender) {
  if (!AccessibilityBusRuns()) return 0;
  GVariant* reply = g_dbus_connection_call_sync(
      B().connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "GetConnectionUnixProcessID", g_variant_new("(s)", sender.c_str()), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kBusCallMs, nullptr, nullptr);
  if (reply == nullptr) return 0;
  std::uint32_t pid = 0;
  g_variant_get(reply, "(u)", &pid);
  g_variant_unref(reply);
  return pid;
}

std::string AccessibleApplicationName(const std::string& sender) {
  if (!AccessibilityBusRuns()) return "";
  auto known = B().applicationNames.find(sender);
  if (known != B().applicationNames.end()) return known->second;
  GVariant* reply = g_dbus_connection_call_sync(
      B().connection, sender.c_str(), "/org/a11y/atspi/accessible/root",
      "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Name"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, kApplicationCallMs, nullptr, nullptr);
  if (reply == nullptr) return "";
  std::string name;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
    name = g_variant_get_string(value, nullptr);
  g_variant_unref(value);
  g_variant_unref(reply);
  // Senders come and go with the session's programs: the record stays small.
  if (B().applicationNames.size() >= kKnownApplications) B().applicationNames.clear();
  B().applicationNames[sender] = name;
  return name;
}

}  // namespace linux_shared
