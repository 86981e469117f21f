// Opening a path as the file manager does: documents and folders with their default
// application, desktop entries launched only when trusted, links opened at their address.
#pragma once
#include <string>

namespace platform {

enum class LaunchResult { Started, Failed, Untrusted };

// A desktop entry is trusted the way desktop-icon programs decide it: it parses, the user may
// execute it, neither it nor its folder is writable by others, and where file metadata is
// available it is marked trusted.
bool IsTrustedLauncher(const std::string& path);

// The default action on path: an application entry is launched (with its Exec field codes
// expanded by GIO) only when trusted, a link entry opens its URL, anything else opens with the
// default application of its type. Never through a shell.
LaunchResult OpenWithDefault(const std::string& path);

}  // namespace platform
