// Writing the state snapshot, and deleting the files this process wrote.
#include "app/snapshot.h"

#include <map>
#include <sstream>

#include "app/player.h"
#include "entities/clsButton.h"
#include "entities/clsItems.h"
#include "entities/record_io.h"
#include "platform/file_replace.h"
#include "platform/paths.h"

namespace app {

namespace {
// The snapshots this process wrote, by path: only those it deletes.
std::map<std::string, platform::FileIdentity>& Written() {
  static auto* written = new std::map<std::string, platform::FileIdentity>;
  return *written;
}
}  // namespace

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
  platform::FileIdentity written;
  if (platform::ReplaceFile(path, bytes.data(), bytes.size(), 0600, &written))
    Written()[path] = written;
}

void WritePlayerState(std::ostream& file) {
  entities::WriteRecord(file, PlayerPos);
  entities::WriteRecord(file, core::PlayerVel);
  entities::WriteRecord(file, core::LookDir);
  entities::WriteRecord(file, core::UpDir);
  entities::WriteRecord(file, core::RightDir);
  entities::WriteRecord(file, Yaw);
  entities::WriteRecord(file, Pitch);
}

void DeleteState(const std::string& path) {
  const auto it = Written().find(path);
  if (it == Written().end()) return;
  platform::RemoveFileIfSame(path, it->second);
  Written().erase(it);
}

}  // namespace app
