// The command-line rule, the usage text and the version line.
#include "app/command_line.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {
// The request the first word makes on its own.
CommandRequest ReadWord(std::string first) {
  if (first == "--help" || first == "-h") return CommandRequest::Help;
  if (first == "--version") return CommandRequest::Version;
  if (first == "--print-settings") return CommandRequest::PrintSettings;
  std::transform(first.begin(), first.end(), first.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return first.find("runas") != std::string::npos ? CommandRequest::Start : CommandRequest::Unknown;
}
}  // namespace

CommandRequest ReadCommandLine(const std::string& command) {
  if (command.empty()) return CommandRequest::Relaunch;
  if (command.find(' ') != std::string::npos) return CommandRequest::Unknown;
  return ReadWord(command);
}

std::string CommandLineError(const std::string& command) {
  const std::size_t blank = command.find(' ');
  const std::string first = command.substr(0, blank);
  if (ReadWord(first) != CommandRequest::Unknown)
    return "tarvel: unexpected argument " + command.substr(blank + 1) + "\n";
  return (first.rfind('-', 0) == 0 ? "tarvel: unknown option " : "tarvel: unknown argument ") +
         first + "\n";
}

std::string UsageLines() {
  const std::string usage = UsageText();
  return usage.substr(0, usage.find('\n', usage.find('\n') + 1) + 1) +
         "'tarvel --help' says more.\n";
}

std::string UsageText() {
  return "Usage: tarvel [runas]\n"
         "       tarvel --help | --version | --print-settings\n"
         "\n"
         "A first-person 3D world that stands in for the desktop: the entries of the desktop\n"
         "folder stand in it as boxes, and shooting a box opens its entry.\n"
         "Without arguments the program starts itself again with the argument runas;\n"
         "'tarvel runas' starts the world at once.\n"
         "\n"
         "Double-click (left button) to shoot a box open, right-click for its context menu,\n"
         "drag with the left button to look, W A S D or the wheel to walk. After a launch a\n"
         "left click on the world comes back to it. The exit button, or falling off the\n"
         "world, ends the program. --print-settings prints the settings in force as a\n"
         "settings file (~/.config/tarvel/tarvel.conf). See tarvel(6).\n"
         "\n"
         "Environment:\n"
         "  XDG_DESKTOP_DIR                the desktop folder shown (default ~/Desktop)\n"
         "  XDG_CONFIG_HOME                where tarvel/tarvel.conf lies (default ~/.config)\n"
         "  XDG_CACHE_HOME, XDG_STATE_HOME where icon pictures and snapshots go when the\n"
         "                                 program's folder is not writable\n"
         "  SDL_AUDIODRIVER                the sound driver (default: the first that opens)\n"
         "  TARVEL_GRAPHICS=trace          record graphics calls instead of drawing\n"
         "  TARVEL_GRAPHICS_LOSE_DEVICE=N  the device reports itself lost after N frames\n"
         "  TARVEL_REPORT_FIRST_PRESENT    print the time of the first presented frame\n"
         "  TARVEL_REPORT_STARTUP=1        print the milliseconds of each start-up step\n"
         "  TARVEL_PLATFORM=x11            an X11 client even in a Wayland session\n";
}

std::string VersionText() {
  return std::string("tarvel ") + TARVEL_VERSION + "\n";
}

}  // namespace app
