// Opening a path as the file manager does: documents and folders with their default
// application, desktop entries launched only when trusted, links opened at their address.
#pragma once
#include <string>

namespace platform {

enum class LaunchResult {
  Started,
  Untrusted,      // a desktop entry that is not trusted
  Missing,        // the path does not exist
  NoApplication,  // no application opens files of its type
  Failed,         // the application or link could not be started
};

// A desktop entry is trusted the way desktop-icon programs decide it (DesktopEntry::Trusted,
// platform/desktop_entry.h).
bool IsTrustedLauncher(const std::string& path);

// The default action on path, from one reading of it (platform/desktop_entry.h): a folder
// (whatever its name) or document opens with the default application of its type; a desktop
// entry of type Application starts (its Exec field codes expanded by GIO) and one of type Link
// opens its URL, each only when trusted; a desktop entry too large to read is Untrusted. FIFOs,
// sockets and devices open nothing. Never through a shell.
LaunchResult OpenWithDefault(const std::string& path);

}  // namespace platform
