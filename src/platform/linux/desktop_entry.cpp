// Reading a desktop folder's entry: stat first (special files are never opened), a ".desktop"
// file opened once without blocking, read into memory up to a bound and parsed by GLib; the
// trust rule (the file managers' marks included) applied to the file that was opened.
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/desktop_entry.h"
#include "platform/linux/bounded_read.h"
#include "platform/linux/desktop_entry_contents.h"

namespace platform {

namespace {

bool NamedAsDesktopEntry(const std::string& path) {
  const std::string suffix = ".desktop";
  return path.size() > suffix.size() &&
         g_ascii_strcasecmp(path.c_str() + path.size() - suffix.size(), suffix.c_str()) == 0;
}

// Owned by the user or by root, and not writable by group or others.
bool OnlyOwnerWrites(const struct stat& st) {
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && (st.st_uid == geteuid() || st.st_uid == 0);
}

// The name of the open file itself, through the process's descriptor table.
std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// Where the open file really lies (after links), or empty.
std::string RealPath(int fd) {
  char real[4096];
  const ssize_t n = readlink(DescriptorPath(fd).c_str(), real, sizeof real - 1);
  if (n <= 0) return {};
  return std::string(real, static_cast<std::size_t>(n));
}

// The folder the open file really lies in lets only its owner write.
bool FolderOnlyOwnerWrites(const std::string& realPath) {
  if (realPath.empty()) return false;
  g_autofree char* folder = g_path_get_dirname(realPath.c_str());
  struct stat st {};
  return stat(folder, &st) == 0 && OnlyOwnerWrites(st);
}

// A KDE Plasma session: its desktop and its file manager keep no trust mark and start an
// executable desktop entry as it is.
bool SessionTrustsExecutableEntries() {
  const char* desktops = g_getenv("XDG_CURRENT_DESKTOP");
  if (desktops == nullptr) return false;
  g_auto(GStrv) names = g_strsplit(desktops, ":", -1);
  for (char** name = names; *name != nullptr; ++name)
    if (g_ascii_strcasecmp(*name, "KDE") == 0) return true;
  return false;
}

// True unless the file system keeps metadata for the file and the file carries none of the
// marks the file managers write when the user allows a launcher, each checked as its file
// manager checks it: GNOME's metadata::trusted "true"; Xfce's metadata::xfce-exe-checksum,
// the SHA-256 of the contents, which must be those that were read. A KDE session needs no
// mark. The marks are read on the real file, not on a link that leads to it.
bool MetadataAllows(const std::string& realPath, const std::string& contents) {
  if (realPath.empty()) return false;
  if (SessionTrustsExecutableEntries()) return true;
  g_autoptr(GFile) file = g_file_new_for_path(realPath.c_str());
  GFileAttributeInfoList* spaces = g_file_query_writable_namespaces(file, nullptr, nullptr);
  bool hasMetadata = false;
  for (int i = 0; spaces != nullptr && i < spaces->n_infos; ++i)
    hasMetadata = hasMetadata || g_strcmp0(spaces->infos[i].name, "metadata") == 0;
  if (spaces != nullptr) g_file_attribute_info_list_unref(spaces);
  if (!hasMetadata) return true;
  g_autoptr(GFileInfo) info =
      g_file_query_info(file, "metadata::trusted,metadata::xfce-exe-checksum",
                        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
  if (info == nullptr) return false;
  if (g_strcmp0(g_file_info_get_attribute_string(info, "metadata::trusted"), "true") == 0)
    return true;
  const char* checksum = g_file_info_get_attribute_string(info, "metadata::xfce-exe-checksum");
  if (checksum == nullptr) return false;
  g_autofree char* actual = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(contents.data()), contents.size());
  return g_strcmp0(checksum, actual) == 0;
}

}  // namespace

DesktopEntry::~DesktopEntry() = default;

DesktopEntry::DesktopEntry(const std::string& path) : path_(path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    kind_ = Kind::Folder;
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    kind_ = Kind::Special;
    return;
  }
  if (!NamedAsDesktopEntry(path)) {
    kind_ = Kind::Document;
    return;
  }
  kind_ = Kind::TooLarge;
  if (static_cast<std::size_t>(st.st_size) > kMaxDesktopEntryBytes) return;
  kind_ = Kind::Unreadable;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  // The file that was opened decides, not the one stat saw: it may have been swapped since.
  struct stat opened {};
  std::string text;
  bool tooLarge = false;
  bool readOk = false;
  if (fstat(fd, &opened) == 0) {
    if (!S_ISREG(opened.st_mode))
      kind_ = Kind::Special;
    else
      readOk = ReadBounded(fd, kMaxDesktopEntryBytes, text, tooLarge);
  }
  if (tooLarge) kind_ = Kind::TooLarge;
  const std::string realPath = readOk ? RealPath(fd) : std::string();
  const bool folderSafe = readOk && FolderOnlyOwnerWrites(realPath);
  const bool executable = readOk && access(DescriptorPath(fd).c_str(), X_OK) == 0;
  close(fd);
  if (!readOk) return;

  GKeyFile* keys = g_key_file_new();
  if (!g_key_file_load_from_data(keys, text.data(), text.size(), G_KEY_FILE_NONE, nullptr) ||
      !g_key_file_has_group(keys, G_KEY_FILE_DESKTOP_GROUP)) {
    g_key_file_free(keys);
    return;
  }
  parsed_ = std::make_unique<Parsed>(keys);
  kind_ = Kind::Launcher;
  g_autofree char* type =
      g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr);
  g_autofree char* name = g_key_file_get_locale_string(
      keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr);
  if (type != nullptr) type_ = type;
  if (name != nullptr) name_ = name;
  trusted_ = executable && OnlyOwnerWrites(opened) && folderSafe && MetadataAllows(realPath, text);
}

}  // namespace platform
