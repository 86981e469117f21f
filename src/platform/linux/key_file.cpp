// Reading a key file: opened once without blocking (a FIFO put in its place cannot hang the
// program), a regular file read up to a bound, parsed by GLib's GKeyFile; a scan of the same
// text gives each key's line.
#include "platform/key_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/linux/bounded_read.h"

namespace platform {

namespace {

std::string Trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The line of each (group, key): the last line that writes it, as GLib keeps the last value.
std::map<std::pair<std::string, std::string>, int> KeyLines(const std::string& text) {
  std::map<std::pair<std::string, std::string>, int> lines;
  std::string group;
  std::size_t start = 0;
  for (int number = 1; start <= text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      group = line.substr(1, line.find(']') - 1);
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
      lines[{group, Trimmed(line.substr(0, eq))}] = number;
    }
  }
  return lines;
}

// The text of the file at path, or why there is none.
KeyFile::Outcome ReadText(const std::string& path, std::string& text, std::string& problem) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return KeyFile::Outcome::Missing;
    problem = std::strerror(errno);
    return KeyFile::Outcome::Refused;
  }
  struct stat st {};
  bool tooLarge = false;
  bool ok = false;
  if (fstat(fd, &st) != 0)
    problem = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    problem = "not a regular file";
  else if (!(ok = ReadBounded(fd, kMaxKeyFileBytes, text, tooLarge)))
    problem = tooLarge ? "larger than " + std::to_string(kMaxKeyFileBytes / 1024) + " KiB"
                       : std::strerror(errno);
  close(fd);
  return ok ? KeyFile::Outcome::Read : KeyFile::Outcome::Refused;
}

}  // namespace

KeyFile ReadKeyFile(const std::string& path) {
  KeyFile file;
  std::string text;
  file.outcome = ReadText(path, text, file.problem);
  if (file.outcome != KeyFile::Outcome::Read) return file;

  g_autoptr(GKeyFile) keys = g_key_file_new();
  g_autoptr(GError) error = nullptr;
  // Translations ("Key[de]=") are kept, so that they are seen (and reported) like any key.
  if (!g_key_file_load_from_data(keys, text.data(), text.size(), G_KEY_FILE_KEEP_TRANSLATIONS,
                                 &error)) {
    file.outcome = KeyFile::Outcome::Refused;
    file.problem = error != nullptr ? error->message : "not a key file";
    return file;
  }
  const auto lines = KeyLines(text);
  std::set<std::pair<std::string, std::string>> seen;  // GLib lists a key written twice twice
  g_auto(GStrv) groups = g_key_file_get_groups(keys, nullptr);
  for (char** g = groups; g != nullptr && *g != nullptr; ++g) {
    g_auto(GStrv) names = g_key_file_get_keys(keys, *g, nullptr, nullptr);
    for (char** k = names; k != nullptr && *k != nullptr; ++k) {
      if (!seen.insert({*g, *k}).second) continue;
      g_autofree char* value = g_key_file_get_value(keys, *g, *k, nullptr);
      const auto line = lines.find({*g, *k});
      file.entries.push_back(KeyFileEntry{*g, *k, Trimmed(value != nullptr ? value : ""),
                                          line != lines.end() ? line->second : 0});
    }
  }
  std::stable_sort(file.entries.begin(), file.entries.end(),
                   [](const KeyFileEntry& a, const KeyFileEntry& b) { return a.line < b.line; });
  return file;
}

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return FileStamp{};
  return FileStamp{true,
                   static_cast<std::uint64_t>(st.st_dev),
                   static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size),
                   st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
                   st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

}  // namespace platform
