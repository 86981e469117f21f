// The first start's hint and its mark file.
#include "app/first_start.h"

#include <filesystem>
#include <fstream>

#include "entities/clsConsole.h"
#include "platform/paths.h"

namespace app {

// The mark lies in the user's own state folder whichever folder the program runs from; where
// there is none, the hint shows at every start.
bool FirstStartHintDue() {
  const std::string folder = platform::UserAreaFolder(platform::WriteArea::State);
  std::error_code error;
  return folder.empty() || !std::filesystem::exists(folder + "/" + kFirstStartMark, error);
}

void ShowFirstStartHint(entities::clsConsole& console) {
  if (!FirstStartHintDue()) return;
  console.Print(kFirstStartHint, kFirstStartHintSteps);
  const std::string folder = platform::UserAreaFolder(platform::WriteArea::State);
  if (!folder.empty())
    std::ofstream(folder + "/" + kFirstStartMark) << "The first start's hint was shown.\n";
}

}  // namespace app
