// The desktop icons' pieces that do not depend on the item collection: the change signature,
// the grid, and the icon picture of one entry.
#pragma once
#include <string>
#include <vector>

#include "platform/picture.h"

namespace entities {
class clsItems;
}
namespace platform {
class DesktopEntry;
}

namespace desktop {

// The icon grid: 9 columns from x 190 to 230, 4 rows from y 0 to 15, all at z 110.
inline constexpr float kGridFirstX = 190, kGridLastX = 230, kGridStep = 5;
inline constexpr float kGridLastY = 15, kGridZ = 110;
// The picture canvas (34 x 52) and its caption rectangle.
inline constexpr int kCanvasWidth = 34, kCanvasHeight = 52;
inline constexpr int kCaptionLeft = 0, kCaptionTop = 32, kCaptionBottom = 46;
inline constexpr const char* kCaptionFont = "DejaVu Sans 6";

// The change texts (platform::EntryChangeText: creation times, folders' names, files'
// thumbnails) of every entry of list A, then list B, each followed by a blank; vanished
// paths add nothing.
std::string DesktopSignatureOf(const std::vector<std::string>& listA,
                               const std::vector<std::string>& listB);

// The caption of an entry as the file manager shows it: a desktop entry's Name in the user's
// language, else the file or folder name with its extension.
std::string CaptionOf(const platform::DesktopEntry& entry);

// Composes an entry's picture on the canvas from one reading of the entry: cleared, the icon
// at the top-left, the caption.
void ComposeIconPicture(platform::PictureBox& canvas, const std::string& path);

// The change check of the icon timer: lists both desktop folders and compares their
// signature with DesktopSignature; when it differs, stores it and rebuilds the
// icons with the world active for the rebuild (WorldActive is put back after). True when it
// rebuilt.
bool CheckDesktopIcons(std::string& DesktopSignature, entities::clsItems& items,
                       platform::PictureBox& canvas);

// Empties the item collection and adds one icon item per entry of the user's desktop, then of
// the shared desktop, on the 9 x 4 grid (at most 36), each with its picture written as
// "icon" & n & ".jpg" in the meshes folder (a bitmap, whatever the name says).
void RebuildIcons(entities::clsItems& items, platform::PictureBox& canvas);

// The image name of picture n: "icon" & n & ".jpg" (in the meshes folder).
std::string IconPictureName(int n);

}  // namespace desktop
