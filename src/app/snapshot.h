// The state snapshot: the icon items, the player's position, velocity, camera axes and angles,
// and the moving sectors, written at start (Game0.sav and Game1.sav, identical) and deleted
// at exit, only by the world that wrote them. Nothing reads it back.
#pragma once
#include <ostream>
#include <string>

namespace entities {
class clsItems;
class clsButton;
}  // namespace entities

namespace app {

inline constexpr const char* SnapshotNames[] = {"Game0.sav", "Game1.sav"};

// Where a snapshot file lives: the application directory, or the state folder when that is
// not the user's own; empty when neither is.
std::string StatePath(const std::string& name);

// Writes one snapshot file, readable by the user alone, as a new file that replaces whatever
// was at the path (a link there is replaced, never followed). A file that cannot be written is
// skipped, and so is an empty path.
void SaveState(const std::string& path, const entities::clsItems& items,
               const entities::clsButton& buttons);
// The player block: PlayerPos, PlayerVel, LookDir, UpDir, RightDir, Yaw, Pitch (68 bytes).
void WritePlayerState(std::ostream& file);

// Deletes the snapshot file at path when it is the one this process wrote there: a file another
// world wrote since (at the same path from another display), or one this process never wrote,
// is left alone. Nothing when there is none.
void DeleteState(const std::string& path);

}  // namespace app
