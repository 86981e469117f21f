// The fuzz input as a file, for readers that take a path: rewritten on every run in a private
// temporary folder that is also the application directory. The folder lies in memory
// (/dev/shm) where there is one: a disk under load can stall an open for longer than the hang
// limit. It is removed when the fuzzer ends.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"

namespace fuzzsupport {

class InputFolder {
 public:
  InputFolder() {
    std::string tmpl =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/tarvel-fuzz-XXXXXX";
    dir_ = mkdtemp(tmpl.data());
    platform::SetAppPathForTests(dir_);
  }
  ~InputFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  InputFolder(const InputFolder&) = delete;
  InputFolder& operator=(const InputFolder&) = delete;
  const std::string& Path() const { return dir_; }

 private:
  std::string dir_;
};

inline const std::string& Folder() {
  static const InputFolder folder;
  return folder.Path();
}

// Writes the input to name in the folder; returns its path.
inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace fuzzsupport
