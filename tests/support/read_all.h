// The whole text of a file, for the test support's logs and records ("" when it cannot be read).
#pragma once
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace testsupport
