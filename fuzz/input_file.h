// The fuzz input as a file, for readers that take a path: rewritten on every run in a private
// temporary folder that is also the application directory.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/paths.h"

namespace fuzzsupport {

inline const std::string& Folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/tarvel-fuzz-XXXXXX";
    std::string d = mkdtemp(tmpl);
    platform::SetAppPathForTests(d);
    return d;
  }();
  return dir;
}

// Writes the input to name in the folder; returns its path.
inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace fuzzsupport
