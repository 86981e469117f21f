// Writing and deleting the state snapshot.
#include "app/snapshot.h"

#include <cstdio>
#include <fstream>

#include "app/player.h"
#include "entities/clsButton.h"
#include "entities/clsItems.h"
#include "entities/record_io.h"
#include "platform/paths.h"

namespace app {

std::string StatePath(const std::string& name) {
  return platform::WritablePath(name, platform::WriteArea::State);
}

void SaveState(const std::string& path, const entities::clsItems& items,
               const entities::clsButton& buttons) {
  // Opened for update so that an existing file is written over, not shortened; created when
  // missing.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file.is_open()) file.open(path, std::ios::out | std::ios::binary);
  if (!file.is_open()) return;
  items.Save(file);
  WritePlayerState(file);
  buttons.Save(file);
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
  std::remove(path.c_str());
}

}  // namespace app
