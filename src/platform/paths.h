// Where the program's files are: the application directory (the executable's directory),
// the system's relative paths ("\3DEngine\Maps\Quits.map") resolved component by component,
// case-insensitively, and the places files are written when that directory is read-only.
#pragma once
#include <string>

namespace platform {

// The directory of the executable, without a trailing slash (App.Path).
std::string AppPath();
// Replaces the application directory (tests); an empty string returns to the executable's.
void SetAppPathForTests(const std::string& dir);

// Resolves a path relative to base (backslashes or slashes, any letter case) to an existing
// file or folder: each component matches exactly, else the first directory entry that matches
// it case-insensitively. Components that do not exist are kept as given, so the result names
// the file to create. "." and ".." components are refused (empty result).
std::string ResolveUnder(const std::string& base, const std::string& relative);
// ResolveUnder(AppPath(), relative).
std::string ResolveAppPath(const std::string& relative);

enum class WriteArea { Cache, State };
// Where the program writes a file it owns (icon pictures: Cache, snapshots: State): under the
// application directory when that is writable, else under $XDG_CACHE_HOME/tarvel or
// $XDG_STATE_HOME/tarvel (defaults ~/.cache, ~/.local/state) with the same relative path. The
// folders on the way are created.
std::string WritablePath(const std::string& relative, WriteArea area);

}  // namespace platform
