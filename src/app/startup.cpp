// Main: the command line, the relaunch, the start-up checks, the display claimed for this
// world, the splash and the main form; --print-settings prints the settings in force as a
// settings file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/command_line.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "app/settings.h"
#include "app/start_checks.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/shell.h"
#include "platform/startup_report.h"

namespace app {

void Main() {
  switch (ReadCommandLine(platform::CommandLine())) {
    case CommandRequest::Relaunch: {
      const std::string program = platform::AppPath() + "/" + platform::ExeName();
      if (platform::ShellExecuteA(0, "runas", program, "runas", platform::CurDir(),
                                  platform::SW_SHOWNORMAL) > 32)
        return;
      // The program could not take its own place: a start-up failure like the others.
      const int error = errno;
      FailStart("cannot start " + program + " again: " + std::strerror(error));
      return;
    }
    case CommandRequest::Help:
      std::fputs(UsageText().c_str(), stdout);
      platform::ExitProcess(0);
      return;
    case CommandRequest::Version:
      std::fputs(VersionText().c_str(), stdout);
      platform::ExitProcess(0);
      return;
    case CommandRequest::PrintSettings: {
      const SettingsRead read = ReadSettings(platform::SettingsFilePath());
      for (const std::string& warning : read.warnings)
        std::fprintf(stderr, "%s\n", warning.c_str());
      PrintSettings(read.values, std::cout);
      std::cout.flush();
      platform::ExitProcess(0);
      return;
    }
    case CommandRequest::Unknown:
      std::fputs((CommandLineError(platform::CommandLine()) + UsageLines()).c_str(), stderr);
      platform::ExitProcess(2);
      return;
    case CommandRequest::Start:
      break;
  }
  platform::StartupStep("process start");
  if (!SessionAndDataReady()) return;
  // One world per display: a second start leaves the running one and its files alone, and a
  // start that cannot claim the display does not run unguarded.
  const platform::DisplayClaim claim = platform::ClaimDisplay();
  if (claim.outcome != platform::DisplayClaim::Outcome::Claimed) {
    if (claim.outcome == platform::DisplayClaim::Outcome::Held)
      std::fprintf(stderr, "tarvel: already running on this display (pid %ld)\n", claim.holder);
    else
      std::fprintf(stderr, "tarvel: cannot claim the display: %s\n", claim.why.c_str());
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
