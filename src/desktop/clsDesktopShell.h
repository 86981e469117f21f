// The desktop folders and their listings, as the desktop icons read them.
#pragma once
#include <string>
#include <vector>

namespace desktop {

class clsDesktopShell {
 public:
  // The path of shell folder 16 (the user's desktop) or 25 (the shared desktop); empty when it
  // cannot be resolved.
  std::string GetSpecialFolderPath(int folder) const;
  // The full paths of the folder's subfolders, then of its files whose names do not end in
  // ".ini" (any letter case).
  std::vector<std::string> ListFolder(const std::string& folder) const;
};

}  // namespace desktop
