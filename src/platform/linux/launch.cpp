// Opening paths through GIO: default applications, trusted desktop entries, links.
#include "platform/launch.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/linux/gtk_session.h"

namespace platform {

namespace {

bool HasSuffixNoCase(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && g_ascii_strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// Not writable by group or others, and owned by the user or by root.
bool OnlyOwnerWrites(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  return st.st_uid == geteuid() || st.st_uid == 0;
}

// True unless the file system keeps metadata for the file and it is not marked trusted.
bool MetadataAllows(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  bool allowed = true;
  GFileAttributeInfoList* spaces = g_file_query_writable_namespaces(file, nullptr, nullptr);
  bool hasMetadata = false;
  for (int i = 0; spaces != nullptr && i < spaces->n_infos; ++i)
    hasMetadata = hasMetadata || g_strcmp0(spaces->infos[i].name, "metadata") == 0;
  if (spaces != nullptr) g_file_attribute_info_list_unref(spaces);
  if (hasMetadata) {
    GFileInfo* info =
        g_file_query_info(file, "metadata::trusted", G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    allowed = info != nullptr &&
              g_strcmp0(g_file_info_get_attribute_string(info, "metadata::trusted"), "true") == 0;
    if (info != nullptr) g_object_unref(info);
  }
  g_object_unref(file);
  return allowed;
}

GAppLaunchContext* LaunchContext() {
  if (EnsureGtk()) {
    if (GdkDisplay* display = gdk_display_get_default())
      return G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
  }
  return g_app_launch_context_new();
}

bool LaunchUri(const char* uri) {
  GAppLaunchContext* context = LaunchContext();
  bool ok = g_app_info_launch_default_for_uri(uri, context, nullptr) != FALSE;
  g_object_unref(context);
  return ok;
}

}  // namespace

bool IsTrustedLauncher(const std::string& path) {
  GKeyFile* keys = g_key_file_new();
  bool parses = g_key_file_load_from_file(keys, path.c_str(), G_KEY_FILE_NONE, nullptr) &&
                g_key_file_has_group(keys, G_KEY_FILE_DESKTOP_GROUP);
  g_key_file_free(keys);
  if (!parses || access(path.c_str(), X_OK) != 0) return false;
  char* folder = g_path_get_dirname(path.c_str());
  bool safe = OnlyOwnerWrites(path) && OnlyOwnerWrites(folder);
  g_free(folder);
  return safe && MetadataAllows(path);
}

LaunchResult OpenWithDefault(const std::string& path) {
  if (HasSuffixNoCase(path, ".desktop")) {
    GKeyFile* keys = g_key_file_new();
    if (!g_key_file_load_from_file(keys, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
      g_key_file_free(keys);
      return LaunchResult::Failed;
    }
    char* type = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, "Type", nullptr);
    char* url = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, "URL", nullptr);
    g_key_file_free(keys);
    LaunchResult result = LaunchResult::Failed;
    if (g_strcmp0(type, "Link") == 0) {
      if (url != nullptr && LaunchUri(url)) result = LaunchResult::Started;
    } else if (g_strcmp0(type, "Application") == 0) {
      if (!IsTrustedLauncher(path)) {
        result = LaunchResult::Untrusted;
      } else if (GDesktopAppInfo* app = g_desktop_app_info_new_from_filename(path.c_str())) {
        GAppLaunchContext* context = LaunchContext();
        if (g_app_info_launch(G_APP_INFO(app), nullptr, context, nullptr))
          result = LaunchResult::Started;
        g_object_unref(context);
        g_object_unref(app);
      }
    }
    g_free(type);
    g_free(url);
    return result;
  }
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  bool ok = g_file_test(path.c_str(), G_FILE_TEST_EXISTS) && LaunchUri(uri);
  g_free(uri);
  return ok ? LaunchResult::Started : LaunchResult::Failed;
}

}  // namespace platform
