// Where the program's files are: the application directory (the executable's directory),
// the system's relative paths ("\3DEngine\Maps\Quits.map") resolved component by component,
// case-insensitively, the user's home, and the places the program writes its files: that
// directory when it is the user's own, else the user's XDG folders.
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

// The user's home folder: $HOME when it is an absolute path, else the password database's
// entry for the user; empty when neither names one.
std::string HomeDir();

enum class WriteArea { Cache, State };
// The program's own folder of that area among the user's folders: $XDG_CACHE_HOME/tarvel or
// $XDG_STATE_HOME/tarvel (defaults ~/.cache, ~/.local/state), made private where missing.
// Empty when there is no home or a folder on the way is not the user's own (see WritablePath);
// why then says which.
std::string UserAreaFolder(WriteArea area, std::string* why = nullptr);
// Where the program writes a file it owns (icon pictures: Cache, snapshots: State): under the
// application directory, else under UserAreaFolder(area), with the same relative path. A place
// serves only when each folder from its base down to the file's folder belongs to the user and
// is writable by the user alone, so no one else can plant or swap names in it; missing folders
// are made. Empty when neither serves (said once per area on standard error).
std::string WritablePath(const std::string& relative, WriteArea area);

// The user's settings file: $XDG_CONFIG_HOME/tarvel/tarvel.conf (default ~/.config); empty
// without a home folder (there is none then).
std::string SettingsFilePath();

}  // namespace platform
