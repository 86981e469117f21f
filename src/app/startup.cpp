// Main: the command-line rule, the relaunch, the display claimed for this world, the splash
// and the main form.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/shell.h"
#include "platform/startup_report.h"

namespace app {

void Main() {
  const std::string command = platform::CommandLine();
  if (command.empty()) {
    platform::ShellExecuteA(0, "runas", platform::AppPath() + "/" + platform::ExeName(), "runas",
                            platform::CurDir(), platform::SW_SHOWNORMAL);
    return;
  }
  std::string first = command.substr(0, command.find(' '));
  std::transform(first.begin(), first.end(), first.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (first.find("runas") == std::string::npos) return;
  platform::StartupStep("process start");
  // One world per display: a second start leaves the running one and its files alone.
  if (const auto holder = platform::ClaimDisplay()) {
    std::fprintf(stderr, "tarvel: already running on this display (pid %ld)\n", *holder);
    platform::ExitProcess(1);
    return;
  }
  // A button or key that a world which died left held down is let go.
  platform::ReleaseHeldSimulatedInput();
  platform::StartupStep("display claimed");
  SplashForm().Show();
  SplashForm().Refresh();
  platform::StartupStep("splash");
  MainForm().Show();
}

}  // namespace app
