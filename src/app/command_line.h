// The command line the program understands: nothing (start again with "runas"), one word
// containing "runas" (start the world), --help or -h, --version, --print-settings; anything
// else, a second word included, is a usage error, which names what was wrong.
#pragma once
#include <string>

namespace app {

enum class CommandRequest { Relaunch, Start, Help, Version, PrintSettings, Unknown };

// What the command line (the arguments joined with single blanks) asks for.
CommandRequest ReadCommandLine(const std::string& command);
// What is wrong with a command line ReadCommandLine calls Unknown, as the line a usage error
// starts with ("tarvel: unknown option --bogus").
std::string CommandLineError(const std::string& command);
// The usage text --help prints.
std::string UsageText();
// Its first two lines and where to read more, which follow a usage error on standard error.
std::string UsageLines();
// "tarvel <version>".
std::string VersionText();

}  // namespace app
