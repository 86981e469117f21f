// The application directory, case-insensitive resolution of relative paths, write areas.
#include "platform/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace platform {

namespace {

std::string& AppPathOverride() {
  static auto* dir = new std::string;
  return *dir;
}

std::vector<std::string> Components(const std::string& relative) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name ignoring ASCII case, or name itself.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  if (Exists(dir + "/" + name)) return name;
  std::string found = name;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, name.c_str()) == 0) {
        found = e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

// A folder the program may write in: a folder of this user's that no one else may write to,
// so that no one else can plant or swap names in it.
bool OwnFolder(const std::string& dir, std::string& why) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = dir + " is not a folder";
    return false;
  }
  if (st.st_uid != geteuid()) {
    why = dir + " belongs to another user";
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    why = dir + " is writable by others";
    return false;
  }
  if (access(dir.c_str(), W_OK) != 0) {
    why = dir + " is read-only";
    return false;
  }
  return true;
}

// Makes the folders from base down to dir (dir is base or lies under it) where they are
// missing, with that mode; true when each of them is an own folder.
bool OwnFolders(const std::string& base, const std::string& dir, mode_t mode, std::string& why) {
  std::string path = base;
  const std::vector<std::string> below = Components(dir.substr(base.size()));
  for (std::size_t i = 0; i <= below.size(); ++i) {
    if (i > 0) path += "/" + below[i - 1];
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
      why = path + ": " + std::strerror(errno);
      return false;
    }
    if (!OwnFolder(path, why)) return false;
  }
  return true;
}

// The folder a file path lies in.
std::string FolderOf(const std::string& path) {
  return path.substr(0, path.find_last_of('/'));
}

// The XDG base folder named by var when it is absolute, else fallback under the home; empty
// without a home.
std::string XdgBase(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v != nullptr && v[0] == '/') return v;
  const std::string home = HomeDir();
  if (home.empty()) return "";
  return home + fallback;
}

// $XDG_CACHE_HOME or $XDG_STATE_HOME (~/.cache, ~/.local/state).
std::string XdgFolder(WriteArea area) {
  return area == WriteArea::Cache ? XdgBase("XDG_CACHE_HOME", "/.cache")
                                  : XdgBase("XDG_STATE_HOME", "/.local/state");
}

// Says once per area that it has nowhere to write.
void ReportNoArea(WriteArea area, const std::string& why) {
  static bool reported[2] = {false, false};
  bool& done = reported[area == WriteArea::Cache ? 0 : 1];
  if (done) return;
  done = true;
  std::fprintf(stderr, "tarvel: not writing %s: %s\n",
               area == WriteArea::Cache ? "icon pictures" : "snapshots", why.c_str());
}

}  // namespace

std::string AppPath() {
  if (!AppPathOverride().empty()) return AppPathOverride();
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

void SetAppPathForTests(const std::string& dir) {
  AppPathOverride() = dir;
}

std::string ResolveUnder(const std::string& base, const std::string& relative) {
  std::string path = base;
  for (const std::string& part : Components(relative)) {
    if (part == "." || part == "..") return "";
    path += "/" + MatchEntry(path, part);
  }
  return path;
}

std::string ResolveAppPath(const std::string& relative) {
  return ResolveUnder(AppPath(), relative);
}

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // The password database's entry for this user, never a shared folder.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return "";
  return found->pw_dir;
}

std::string UserAreaFolder(WriteArea area, std::string* why) {
  const std::string xdg = XdgFolder(area);
  std::string reason = "the user has no home folder";
  if (!xdg.empty()) {
    // The base folder's own parents (~/.local) are made as needed.
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(xdg), ec);
    if (OwnFolders(xdg, xdg + "/tarvel", 0700, reason)) return xdg + "/tarvel";
  }
  if (why != nullptr) *why = reason;
  return "";
}

std::string WritablePath(const std::string& relative, WriteArea area) {
  std::string why;
  const std::string app = AppPath();
  std::string path = ResolveUnder(app, relative);
  if (path.empty()) return path;
  if (OwnFolders(app, FolderOf(path), 0755, why)) return path;
  const std::string own = UserAreaFolder(area, &why);
  if (!own.empty()) {
    path = ResolveUnder(own, relative);
    if (OwnFolders(own, FolderOf(path), 0700, why)) return path;
  }
  ReportNoArea(area, why);
  return "";
}

std::string SettingsFilePath() {
  const std::string base = XdgBase("XDG_CONFIG_HOME", "/.config");
  return base.empty() ? "" : base + "/tarvel/tarvel.conf";
}

}  // namespace platform
