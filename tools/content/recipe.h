// Reader of the readable source files in assets/: lines of blank-separated words ("quoted
// words" may hold blanks), '#' starts a comment. Each line keeps its number so that errors point at
// the source.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

// A fault in a source file: "<file>:<line>: <what>".
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Line {
  std::string file;
  int number = 0;
  std::vector<std::string> words;

  size_t size() const { return words.size(); }
  const std::string& operator[](size_t i) const;
  // The i-th word as a number; throws SourceError when it is missing or not a number.
  double Number(size_t i) const;
  // As Number, and it must be an integer within [lo, hi].
  int Integer(size_t i, int lo, int hi) const;
  // The value after the word key ("decay 9" -> 9), or fallback when the key is absent.
  double Option(const std::string& key, double fallback) const;
  bool Has(const std::string& key) const;
  [[noreturn]] void Fail(const std::string& what) const;
};

// Reads a source file; throws SourceError when it cannot be read.
std::vector<Line> ReadRecipe(const std::string& path);

// Writes bytes to path, creating the folders on the way; throws std::runtime_error on failure.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Reads a whole file; throws std::runtime_error on failure.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace content
