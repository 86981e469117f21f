// The marks a file manager writes on a desktop entry when its user allows it to launch, written
// as the desktop user in their running session: through the session's metadata service (GVfs on
// the session bus), which is where the world, started in the same session, reads them.
#pragma once
#include <string>

namespace sessions {

enum class TrustMark {
  Gnome,  // metadata::trusted "true"
  Xfce,   // metadata::xfce-exe-checksum, the SHA-256 of the file's contents as they are now
};

// Marks the file and reads the mark back in the session; what went wrong, or empty.
std::string MarkTrusted(const std::string& path, TrustMark mark);
// Marks every desktop entry in the desktop user's desktop folder so.
std::string MarkDesktopTrusted(TrustMark mark);

}  // namespace sessions
