// Launching applications in sessions of their own, through GIO, with the journal's stream
// (libsystemd) or the X session's log for their output, and a transient scope asked of the
// user's systemd on the session bus.
#include "platform/linux/app_launch.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

// What the new process does before it becomes the application.
struct ChildSetup {
  const char* home;  // the folder it starts in; nullptr where its entry names one
};

// Between fork and exec in the new process: async-signal-safe calls only. A folder that
// cannot be entered leaves it where it is.
void InChild(gpointer data) {
  setsid();
  const auto* setup = static_cast<const ChildSetup*>(data);
  if (setup->home != nullptr && chdir(setup->home) != 0) return;
}

// A unit name part as systemd escapes it: letters, digits, ':', '_' and '.' (not first) stay,
// every other byte becomes "\xNN".
std::string EscapedForUnitName(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (g_ascii_isalnum(c) || c == ':' || c == '_' || (c == '.' && i > 0)) {
      out += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out;
}

// Asks the user's systemd (on the session bus, never started for it) to put the process in a
// scope of its own, as desktop shells do; the answer is not waited for. No session bus, or
// no systemd on it: nothing.
void StartScope(GPid pid, const std::string& appId) {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  g_autofree char* userBus =
      runtime != nullptr ? g_build_filename(runtime, "bus", nullptr) : nullptr;
  // Without an address or the user's bus socket, GIO would start a bus of its own.
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr &&
      (userBus == nullptr || !g_file_test(userBus, G_FILE_TEST_EXISTS)))
    return;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return;
  const std::string unit =
      "app-tarvel-" + EscapedForUnitName(appId) + "-" + std::to_string(pid) + ".scope";
  const guint32 pids[] = {static_cast<guint32>(pid)};
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a(sv)"));
  g_variant_builder_add(&properties, "(sv)", "PIDs",
                        g_variant_new_fixed_array(G_VARIANT_TYPE_UINT32, pids, 1, sizeof pids[0]));
  g_variant_builder_add(&properties, "(sv)", "CollectMode",
                        g_variant_new_string("inactive-or-failed"));
  g_dbus_connection_call(
      bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
      "org.freedesktop.systemd1.Manager", "StartTransientUnit",
      g_variant_new("(ssa(sv)a(sa(sv)))", unit.c_str(), "fail", &properties, nullptr),
      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr, nullptr);
  // Written before a launcher that ends at once (the context menu) goes.
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

// Where the session's applications write their output: the user's journal where it runs (a
// stream GIO's launch helper names again after the program); else the X session's log
// (~/.xsession-errors, as the session's start-up scripts keep it) where it is a regular file of the
// user's; else -1, the world's own output (which, for a world the session started, is the
// session's).
int SessionOutput(const std::string& id) {
  const int journal = sd_journal_stream_fd(id.c_str(), LOG_INFO, 0);
  if (journal >= 0) return journal;
  g_autofree char* log = g_build_filename(g_get_home_dir(), ".xsession-errors", nullptr);
  const int fd = open(log, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// A name without its ".desktop".
std::string WithoutSuffix(const char* name) {
  std::string id = name;
  if (g_str_has_suffix(name, ".desktop")) id.resize(id.size() - 8);
  return id;
}

// What names an application in the journal and in its scope: its desktop file's id, else the
// file it was read from, else its program's name.
std::string AppIdOf(GAppInfo* app, const std::string& fileName) {
  if (const char* id = g_app_info_get_id(app)) return WithoutSuffix(id);
  if (!fileName.empty()) return WithoutSuffix(fileName.c_str());
  g_autofree char* program = g_path_get_basename(g_app_info_get_executable(app));
  return program;
}

void OnStarted(GDesktopAppInfo*, GPid pid, gpointer data) {
  StartScope(pid, *static_cast<const std::string*>(data));
}

}  // namespace

bool LaunchApplication(GAppInfo* app, GList* uris, GAppLaunchContext* context,
                       const std::string& fileName, GError** error) {
  if (!G_IS_DESKTOP_APP_INFO(app)) return g_app_info_launch_uris(app, uris, context, error);
  GDesktopAppInfo* desktopApp = G_DESKTOP_APP_INFO(app);
  g_autofree char* ownFolder = g_desktop_app_info_get_string(desktopApp, "Path");
  const ChildSetup setup{ownFolder != nullptr && ownFolder[0] != '\0' ? nullptr : g_get_home_dir()};
  std::string id = AppIdOf(app, fileName);
  const int output = SessionOutput(id);
  const gboolean started = g_desktop_app_info_launch_uris_as_manager_with_fds(
      desktopApp, uris, context, G_SPAWN_SEARCH_PATH, InChild, const_cast<ChildSetup*>(&setup),
      OnStarted, &id, -1, output, output, error);
  if (output >= 0) close(output);
  return started != FALSE;
}

}  // namespace platform
