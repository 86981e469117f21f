// Desktop folders from xdg-user-dirs' settings, listings sorted with GLib's file-name
// collation, creation times through statx, thumbnails' state from the thumbnail cache.
#include "platform/desktop_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/linux/thumbnail.h"
#include "platform/paths.h"

namespace platform {

namespace {

std::string& SharedOverride() {
  static auto* path = new std::string;
  return *path;
}

struct Entry {
  std::string key;
  std::string path;
};

std::vector<std::string> SortedPaths(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<std::string> paths;
  paths.reserve(entries.size());
  for (auto& e : entries) paths.push_back(std::move(e.path));
  return paths;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? home : g_get_home_dir();
}

// XDG_DESKTOP_DIR from user-dirs.dirs, read anew on every call ("$HOME/..." or an absolute
// path, as xdg-user-dirs writes it); ~/Desktop when the file or the line is missing.
std::string UserDesktopFolder() {
  const std::string home = Home();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string file =
      (config != nullptr && config[0] == '/' ? std::string(config) : home + "/.config") +
      "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DESKTOP_DIR=\"";
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home + "/Desktop";
}

// Desktop beside the data folder, which the program's folder holds or links to.
std::string SharedDesktopFolder() {
  std::error_code error;
  const auto data = std::filesystem::canonical(ResolveAppPath("3DEngine"), error);
  return ((error ? std::filesystem::path(AppPath()) : data.parent_path()) / "Desktop").string();
}

}  // namespace

std::string SpecialFolderPath(int folder) {
  if (folder == CSIDL_COMMON_DESKTOPDIRECTORY)
    return SharedOverride().empty() ? SharedDesktopFolder() : SharedOverride();
  if (folder != CSIDL_DESKTOPDIRECTORY) return "";
  return UserDesktopFolder();
}

void SetSharedDesktopFolderForTests(const std::string& path) {
  SharedOverride() = path;
}

FolderListing ListFolderEntries(const std::string& folder) {
  std::vector<Entry> subfolders, files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return {};
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string path = folder + "/" + e->d_name;
    // The entry's type from the listing itself; a stat only for links (whose target counts)
    // and where the file system gives no type. A link that leads nowhere is left out.
    bool isFolder = e->d_type == DT_DIR;
    if (e->d_type != DT_DIR && e->d_type != DT_REG) {
      struct stat st {};
      if (stat(path.c_str(), &st) != 0) continue;
      isFolder = S_ISDIR(st.st_mode);
    }
    char* key = g_utf8_collate_key_for_filename(e->d_name, -1);
    (isFolder ? subfolders : files).push_back({key, std::move(path)});
    g_free(key);
  }
  closedir(dir);
  return {SortedPaths(subfolders), SortedPaths(files)};
}

std::optional<std::string> EntryChangeText(const std::string& path) {
  struct statx st {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_TYPE, &st) != 0)
    return std::nullopt;
  const statx_timestamp& t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%09u", static_cast<long long>(t.tv_sec), t.tv_nsec);
  // A folder's box shows its name; a file's may show a thumbnail that comes later.
  if (S_ISDIR(st.stx_mode)) return path.substr(path.find_last_of('/') + 1) + "/" + text;
  return text + ThumbnailStamp(path);
}

}  // namespace platform
