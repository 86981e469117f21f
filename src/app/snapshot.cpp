// Writing and deleting the state snapshot.
#include "app/snapshot.h"

#include <cstdio>
#include <sstream>

#include "app/player.h"
#include "entities/clsButton.h"
#include "entities/clsItems.h"
#include "entities/record_io.h"
#include "platform/file_replace.h"
#include "platform/paths.h"

namespace app {

std::string StatePath(const std::string& name) {
  return platform::WritablePath(name, platform::WriteArea::State);
}

void SaveState(const std::string& path, const entities::clsItems& items,
               const entities::clsButton& buttons) {
  if (path.empty()) return;
  std::ostringstream file(std::ios::binary);
  items.Save(file);
  WritePlayerState(file);
  buttons.Save(file);
  const std::string bytes = file.str();
  // A new private file renamed over the name: a link planted there is replaced, not followed.
  platform::ReplaceFile(path, bytes.data(), bytes.size(), 0600);
}

void WritePlayerState(std::ostream& file) {
  entities::WriteRecord(file, PlayerPos);
  entities::WriteRecord(file, PlayerVel);
  entities::WriteRecord(file, LookDir);
  entities::WriteRecord(file, UpDir);
  entities::WriteRecord(file, RightDir);
  entities::WriteRecord(file, Yaw);
  entities::WriteRecord(file, Pitch);
}

void DeleteState(const std::string& path) {
  if (!path.empty()) std::remove(path.c_str());
}

}  // namespace app
