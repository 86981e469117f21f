// The first start's hint and its mark file.
#include "app/first_start.h"

#include <filesystem>
#include <fstream>

#include "entities/clsConsole.h"
#include "platform/paths.h"

namespace app {

void ShowFirstStartHint(entities::clsConsole& console) {
  const std::string mark = platform::UserStatePath(kFirstStartMark);
  std::error_code error;
  if (std::filesystem::exists(mark, error)) return;
  console.Print(kFirstStartHint);
  std::ofstream(mark) << "The first start's hint was shown.\n";
}

}  // namespace app
