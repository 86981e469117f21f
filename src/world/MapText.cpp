// Tokens and numbers of the map file.
#include "world/MapText.h"

#include <cctype>
#include <charconv>

namespace world {

std::string TrimSpaces(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string NextToken(std::string& s) {
  std::size_t space = s.find(' ');
  if (space == std::string::npos) return std::string();
  std::string token = TrimSpaces(s.substr(0, space));
  s = TrimSpaces(s.substr(space + 1));
  return token;
}

double ReadNumber(const std::string& s) {
  std::string text;
  for (char c : s) {
    if (c != ' ' && c != '\t') text.push_back(c);
  }
  // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa = digits() || mantissa;
  }
  if (!mantissa) return 0.0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits()) end = i;
  }
  std::size_t first = text[0] == '+' ? 1 : 0;
  double value = 0.0;
  std::from_chars(text.data() + first, text.data() + end, value);
  return value;
}

dx9::Vec3 ReadThreeNumbers(std::string value) {
  float x = static_cast<float>(ReadNumber(NextToken(value)));
  float y = static_cast<float>(ReadNumber(NextToken(value)));
  float z = static_cast<float>(ReadNumber(value));
  return dx9::Vec3{x, y, z};
}

}  // namespace world
