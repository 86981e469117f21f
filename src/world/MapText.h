// The small text rules of the map file: splitting a line into tokens, reading a number the way
// a decimal literal is read, and reading a value of three numbers.
#pragma once
#include <string>

#include "dx9_vb/d3dx_math.h"

namespace world {

// Removes leading and trailing spaces (only the space character).
std::string TrimSpaces(const std::string& s);
// The text before the first space (trimmed); s becomes the trimmed text after it. Without a
// space the token is empty and s is unchanged.
std::string NextToken(std::string& s);
// Optional sign, digits, optional fraction, optional exponent; spaces and tabs are skipped and
// reading stops at the first character that cannot continue the number. Anything else is 0.
double ReadNumber(const std::string& s);
// Three numbers: the first two tokens and what is left.
dx9::Vec3 ReadThreeNumbers(std::string value);

}  // namespace world
