// The desktop folders and what the desktop icons need to know of their entries: the user's
// and the shared desktop folder, their entries in the file manager's order, and what tells
// that an entry changed.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr int CSIDL_DESKTOPDIRECTORY = 16;
inline constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 25;

// 16: the user's desktop folder as xdg-user-dirs resolves it (default ~/Desktop);
// 25: the desktop folder shared by all users, Desktop beside the data folder (installed:
// <prefix>/share/tarvel/Desktop, absent unless an administrator creates it). Empty for any
// other number.
std::string SpecialFolderPath(int folder);
// Replaces the shared desktop folder (tests); empty returns to the one beside the data folder.
void SetSharedDesktopFolderForTests(const std::string& path);

// Full paths of the subfolders and of the other entries of a folder, from one reading of it,
// each sorted by name the way the file manager sorts (natural order, letter case ignored).
// Hidden entries (a leading dot) are left out, as the file manager shows none. Empty when the
// folder cannot be read.
struct FolderListing {
  std::vector<std::string> subfolders;
  std::vector<std::string> files;
};
FolderListing ListFolderEntries(const std::string& folder);

// What the desktop's change check compares for an entry, as text: its creation time (its
// birth time where the file system keeps one, else its modification time) and, for a folder,
// its name, for a file, the state of its cached thumbnails; nothing for a path that cannot be
// read.
std::optional<std::string> EntryChangeText(const std::string& path);

}  // namespace platform
