// Opening paths through GIO: default applications, trusted desktop entries, links; each
// program started as desktop shells start them (platform/linux/app_launch.h).
#include "platform/launch.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include "platform/desktop_entry.h"
#include "platform/linux/app_launch.h"
#include "platform/linux/desktop_entry_contents.h"
#include "platform/linux/gtk_session.h"

namespace platform {

namespace {

GAppLaunchContext* LaunchContext() {
  if (EnsureGtk()) {
    if (GdkDisplay* display = gdk_display_get_default())
      return G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
  }
  return g_app_launch_context_new();
}

// Starts app on one URI (none when empty), as desktop shells start applications.
bool LaunchWith(GAppInfo* app, const char* uri, const std::string& entryFile = "") {
  g_autoptr(GAppLaunchContext) context = LaunchContext();
  GList one = {const_cast<char*>(uri), nullptr, nullptr};
  return LaunchApplication(app, uri != nullptr ? &one : nullptr, context, entryFile);
}

// The application that opens a URI: its scheme's handler, else (a file) the default
// application of the file's type.
GAppInfo* HandlerOf(const char* uri) {
  g_autofree char* scheme = g_uri_parse_scheme(uri);
  if (scheme != nullptr && scheme[0] != '\0')
    if (GAppInfo* app = g_app_info_get_default_for_uri_scheme(scheme)) return app;
  g_autoptr(GFile) file = g_file_new_for_uri(uri);
  return g_file_query_default_handler(file, nullptr, nullptr);
}

// A document or folder opens with the default application of its type, where there is one.
LaunchResult OpenFile(const std::string& path) {
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GAppInfo) handler = g_file_query_default_handler(file, nullptr, nullptr);
  if (handler == nullptr) return LaunchResult::NoApplication;
  g_autofree char* uri = g_file_get_uri(file);
  return LaunchWith(handler, uri) ? LaunchResult::Started : LaunchResult::Failed;
}

// The base name of a desktop entry's file.
std::string EntryFile(const DesktopEntry& entry) {
  g_autofree char* name = g_path_get_basename(entry.Path().c_str());
  return name;
}

// An application entry starts from the contents that were checked, never from the file again;
// a link entry opens its URL.
LaunchResult LaunchEntry(const DesktopEntry& entry) {
  const bool isLink = entry.Type() == "Link";
  if (!isLink && entry.Type() != "Application") return LaunchResult::Failed;
  if (!entry.Trusted()) return LaunchResult::Untrusted;
  GKeyFile* keys = entry.Contents()->keys;
  if (isLink) {
    g_autofree char* url =
        g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_URL, nullptr);
    if (url == nullptr) return LaunchResult::Failed;
    g_autoptr(GAppInfo) handler = HandlerOf(url);
    return handler != nullptr && LaunchWith(handler, url) ? LaunchResult::Started
                                                          : LaunchResult::Failed;
  }
  g_autoptr(GDesktopAppInfo) app = g_desktop_app_info_new_from_keyfile(keys);
  if (app == nullptr) return LaunchResult::Failed;
  return LaunchWith(G_APP_INFO(app), nullptr, EntryFile(entry)) ? LaunchResult::Started
                                                                : LaunchResult::Failed;
}

}  // namespace

bool IsTrustedLauncher(const std::string& path) {
  return DesktopEntry(path).Trusted();
}

LaunchResult OpenWithDefault(const std::string& path) {
  const DesktopEntry entry(path);
  switch (entry.GetKind()) {
    case DesktopEntry::Kind::Folder:
    case DesktopEntry::Kind::Document:
      return OpenFile(path);
    case DesktopEntry::Kind::TooLarge:
      return LaunchResult::Untrusted;
    case DesktopEntry::Kind::Launcher:
      return LaunchEntry(entry);
    case DesktopEntry::Kind::Missing:
      return LaunchResult::Missing;
    case DesktopEntry::Kind::Special:
    case DesktopEntry::Kind::Unreadable:
      break;
  }
  return LaunchResult::Failed;
}

}  // namespace platform
