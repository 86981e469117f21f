// The first start's hint and its mark file.
#include "app/first_start.h"

#include <filesystem>
#include <fstream>

#include "entities/clsConsole.h"
#include "platform/paths.h"

namespace app {

// The mark lies in the user's own state folder whichever folder the program runs from; where
// there is none, the hint shows at every start.
void ShowFirstStartHint(entities::clsConsole& console) {
  const std::string folder = platform::UserAreaFolder(platform::WriteArea::State);
  const std::string mark = folder + "/" + kFirstStartMark;
  std::error_code error;
  if (!folder.empty() && std::filesystem::exists(mark, error)) return;
  console.Print(kFirstStartHint);
  if (!folder.empty()) std::ofstream(mark) << "The first start's hint was shown.\n";
}

}  // namespace app
