// One entry of a desktop folder as the file manager sees it, read once and safely: what kind
// of file it is and, for a desktop entry file (a name ending in ".desktop"), its parsed
// contents, its Name in the user's language and whether it is a trusted launcher. The caption,
// the icon and the launch all use this one reading, so the file cannot change between the
// trust check and the start.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// Desktop entry files larger than this are not read: they count as untrusted launchers.
inline constexpr std::size_t kMaxDesktopEntryBytes = 1 << 20;

class DesktopEntry {
 public:
  enum class Kind {
    Missing,     // the path leads nowhere
    Folder,      // a folder, whatever its name
    Special,     // a FIFO, socket or device: never opened
    Document,    // a regular file not named ".desktop"
    Unreadable,  // a ".desktop" file that cannot be read or holds no desktop entry
    TooLarge,    // a ".desktop" file of more than kMaxDesktopEntryBytes: not read
    Launcher,    // a parsed desktop entry, of any Type
  };

  // Follows links. A ".desktop" file is opened without blocking (a FIFO swapped in cannot
  // hang the caller), must be a regular file once open, and is read into memory and parsed
  // from there.
  explicit DesktopEntry(const std::string& path);
  ~DesktopEntry();
  DesktopEntry(const DesktopEntry&) = delete;
  DesktopEntry& operator=(const DesktopEntry&) = delete;

  const std::string& Path() const { return path_; }
  Kind GetKind() const { return kind_; }
  // A launcher's Type ("Application", "Link", ...) and its Name in the user's language; empty
  // for other kinds or where the entry has none.
  const std::string& Type() const { return type_; }
  const std::string& Name() const { return name_; }
  // A launcher the user may execute, owned by the user or by root, which neither it nor the
  // folder it really lies in (after links) lets others write, and which, where the file
  // system keeps file metadata, carries a file manager's trust mark on the real file
  // (GNOME's metadata::trusted, or Xfce's checksum of the contents as read); in a KDE
  // session the executable bit is the mark, as its desktop and file manager require.
  bool Trusted() const { return trusted_; }

  // The parsed contents, for the platform's own use (launching, the entry's icon).
  struct Parsed;
  const Parsed* Contents() const { return parsed_.get(); }

 private:
  std::string path_;
  Kind kind_ = Kind::Missing;
  std::string type_;
  std::string name_;
  bool trusted_ = false;
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace platform
