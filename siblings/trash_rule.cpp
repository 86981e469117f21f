// The folders the context menu keeps out of the trash, compared by the file they lead to.
#include "trash_rule.h"

#include <glib.h>
#include <sys/stat.h>

namespace sibling {

std::vector<std::string> FoldersNeverTrashed() {
  std::vector<std::string> keep{g_get_home_dir()};
  if (const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP))
    keep.emplace_back(desktop);
  return keep;
}

bool MayTrash(const std::string& path, const std::vector<std::string>& keep) {
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return true;
  for (const std::string& folder : keep) {
    struct stat kept {};
    if (stat(folder.c_str(), &kept) == 0 && kept.st_dev == target.st_dev &&
        kept.st_ino == target.st_ino)
      return false;
  }
  return true;
}

}  // namespace sibling
