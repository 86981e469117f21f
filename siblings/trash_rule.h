// Which paths the context menu may move to the trash: never the user's desktop folder or home
// folder, whose removal takes every desktop entry with it.
#pragma once
#include <string>
#include <vector>

namespace sibling {

// The folders the menu never trashes: the user's desktop folder and home folder.
std::vector<std::string> FoldersNeverTrashed();

// False when path leads (after links, whatever its spelling: a trailing slash, "." or ".."
// components) to the same folder as one of keep; true otherwise.
bool MayTrash(const std::string& path, const std::vector<std::string>& keep);

}  // namespace sibling
