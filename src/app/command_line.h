// The command line the program understands: nothing (start again with "runas"), a first
// piece containing "runas" (start the world), --help or -h, --version, --print-settings;
// anything else is a usage error.
#pragma once
#include <string>

namespace app {

enum class CommandRequest { Relaunch, Start, Help, Version, PrintSettings, Unknown };

// What the command line (the arguments joined with single blanks) asks for.
CommandRequest ReadCommandLine(const std::string& command);
// The usage text --help prints (and a usage error, on standard error).
std::string UsageText();
// "tarvel <version>".
std::string VersionText();

}  // namespace app
