// Reading the line-oriented asset sources and writing output files.
#include "recipe.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace content {

const std::string& Line::operator[](size_t i) const {
  if (i >= words.size()) Fail("missing value " + std::to_string(i));
  return words[i];
}

double Line::Number(size_t i) const {
  const std::string& w = (*this)[i];
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(w.c_str(), &end);
  if (end == w.c_str() || *end != '\0' || errno != 0) Fail("'" + w + "' is not a number");
  return v;
}

int Line::Integer(size_t i, int lo, int hi) const {
  double v = Number(i);
  if (v != static_cast<double>(static_cast<long long>(v)) || v < lo || v > hi)
    Fail("'" + words[i] + "' is not an integer from " + std::to_string(lo) + " to " +
         std::to_string(hi));
  return static_cast<int>(v);
}

double Line::Option(const std::string& key, double fallback) const {
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == key) return Number(i + 1);
  return fallback;
}

bool Line::Has(const std::string& key) const {
  for (const std::string& w : words)
    if (w == key) return true;
  return false;
}

void Line::Fail(const std::string& what) const {
  throw SourceError(file + ":" + std::to_string(number) + ": " + what);
}

namespace {
// Blank-separated words; "a quoted word" may hold blanks. Nothing for an unclosed quote.
std::optional<std::vector<std::string>> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text[i] == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return std::nullopt;
      words.push_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      size_t end = i;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
      words.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return words;
}
}  // namespace

std::vector<Line> ReadRecipe(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw SourceError(path + ": cannot be read");
  std::vector<Line> lines;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    Line line{path, number, {}};
    auto words = SplitWords(text);
    if (!words) line.Fail("unclosed quote");
    line.words = std::move(*words);
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path + ": cannot be written");
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace content
