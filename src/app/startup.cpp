// Main: the command-line rule, the relaunch, the splash and the main form.
#include <algorithm>
#include <cctype>

#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shell.h"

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
  SplashForm().Show();
  SplashForm().Refresh();
  MainForm().Show();
}

}  // namespace app
