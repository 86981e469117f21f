// Opening paths through GIO: default applications, trusted desktop entries, links.
#include "platform/launch.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include "platform/desktop_entry.h"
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

bool LaunchUri(const char* uri) {
  g_autoptr(GAppLaunchContext) context = LaunchContext();
  return g_app_info_launch_default_for_uri(uri, context, nullptr) != FALSE;
}

// A document or folder opens with the default application of its type, where there is one.
LaunchResult OpenFile(const std::string& path) {
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GAppInfo) handler = g_file_query_default_handler(file, nullptr, nullptr);
  if (handler == nullptr) return LaunchResult::NoApplication;
  g_autofree char* uri = g_file_get_uri(file);
  return LaunchUri(uri) ? LaunchResult::Started : LaunchResult::Failed;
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
    return url != nullptr && LaunchUri(url) ? LaunchResult::Started : LaunchResult::Failed;
  }
  g_autoptr(GDesktopAppInfo) app = g_desktop_app_info_new_from_keyfile(keys);
  if (app == nullptr) return LaunchResult::Failed;
  g_autoptr(GAppLaunchContext) context = LaunchContext();
  return g_app_info_launch(G_APP_INFO(app), nullptr, context, nullptr) ? LaunchResult::Started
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
