// The desktop folders and their listings.
#include "desktop/clsDesktopShell.h"

#include <strings.h>

#include "platform/desktop_folders.h"

namespace desktop {

namespace {
bool EndsInIni(const std::string& path) {
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".ini") == 0;
}
}  // namespace

std::string clsDesktopShell::GetSpecialFolderPath(int folder) const {
  return platform::SpecialFolderPath(folder);
}

std::vector<std::string> clsDesktopShell::ListFolder(const std::string& folder) const {
  platform::FolderListing listing = platform::ListFolderEntries(folder);
  std::vector<std::string> list = std::move(listing.subfolders);
  for (std::string& file : listing.files)
    if (!EndsInIni(file)) list.push_back(std::move(file));
  return list;
}

}  // namespace desktop
