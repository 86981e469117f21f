// What the two sibling programs share: their window class and the directory they run from.
#pragma once
#include <string>

namespace sibling {

// Gives the windows created from now on the class "Tarvel" (call after gtk_init).
void SetWindowClass();
// The directory of the running executable.
std::string ExecutableDir();

}  // namespace sibling
