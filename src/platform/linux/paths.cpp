// The application directory, case-insensitive resolution of relative paths, write areas.
#include "platform/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

bool Writable(const std::string& dir) {
  return access(dir.c_str(), W_OK) == 0;
}

std::string HomeSub(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v != nullptr && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "/tmp") + "/" + fallback;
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

std::string WritablePath(const std::string& relative, WriteArea area) {
  std::string base = AppPath();
  if (!Writable(base)) {
    base = area == WriteArea::Cache ? HomeSub("XDG_CACHE_HOME", ".cache")
                                    : HomeSub("XDG_STATE_HOME", ".local/state");
    base += "/tarvel";
  }
  std::string path = ResolveUnder(base, relative);
  if (path.empty()) return path;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return path;
}

}  // namespace platform
