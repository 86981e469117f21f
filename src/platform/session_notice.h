// What the desktop session does not let the program do, for the console at start.
#pragma once
#include <string>

namespace platform {

// A few words naming what is unavailable in this session, short enough for the console's
// message (standard error got the whole sentence at start); empty where everything is
// available.
std::string SessionNotice();

}  // namespace platform
