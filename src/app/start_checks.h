// What the start-up cannot go on without, told to the user: a session that can show windows,
// a readable data folder and a map with ground to stand on. A failure prints "tarvel: " and
// its cause on standard error and ends the program with status 1.
#pragma once
#include <string>

namespace app {

// Prints "tarvel: <cause>" on standard error and ends the process with status 1.
void FailStart(const std::string& cause);
// True when windows can be made and the data folder can be read; otherwise FailStart with
// the reason and false.
bool SessionAndDataReady();

}  // namespace app
