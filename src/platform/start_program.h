// Starting another program of the family: the executable's path and its arguments go to the
// new process as its argument vector, never through a shell.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts path with args in its own session, without waiting for it. False when it could not
// be started.
bool StartProgram(const std::string& path, const std::vector<std::string>& args);

}  // namespace platform
