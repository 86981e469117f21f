// The change signature, captions and icon pictures of the desktop entries.
#include "desktop/modDesktopIcons.h"

#include <filesystem>

#include "core/shared_state.h"
#include "desktop/clsDesktopShell.h"
#include "entities/clsItems.h"
#include "platform/desktop_entry.h"
#include "platform/desktop_folders.h"
#include "platform/paths.h"

namespace desktop {

std::string DesktopSignatureOf(const std::vector<std::string>& listA,
                               const std::vector<std::string>& listB) {
  std::string signature;
  for (const auto* list : {&listA, &listB})
    for (const std::string& path : *list)
      if (auto changed = platform::EntryChangeText(path)) signature += *changed + " ";
  return signature;
}

std::string CaptionOf(const platform::DesktopEntry& entry) {
  if (entry.GetKind() == platform::DesktopEntry::Kind::Launcher && !entry.Name().empty())
    return entry.Name();
  const std::string& path = entry.Path();
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ComposeIconPicture(platform::PictureBox& canvas, const std::string& path) {
  const platform::DesktopEntry entry(path);
  canvas.Cls();
  if (auto icon = platform::ShellIcon(entry, 32)) canvas.PaintPicture(*icon, 0, 0);
  canvas.DrawText(CaptionOf(entry), kCaptionLeft, kCaptionTop, canvas.Width(), kCaptionBottom,
                  kCaptionFont);
}

std::string IconPictureName(int n) {
  return "icon" + std::to_string(n) + ".jpg";
}

namespace {
// Removes the pictures of boxes that are gone: icon<k>.jpg beside the first picture for every
// k from made on. Nothing else in the folder is touched.
void RemoveStalePictures(const std::string& firstPicture, int made) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator file(fs::path(firstPicture).parent_path(), error), end;
       !error && file != end; file.increment(error)) {
    const std::string name = file->path().filename().string();
    if (name.size() < 9 || name.size() > 14 || !name.starts_with("icon") || !name.ends_with(".jpg"))
      continue;
    const std::string digits = name.substr(4, name.size() - 8);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const int k = std::stoi(digits);
    std::error_code ignored;
    if (k >= made && IconPictureName(k) == name) fs::remove(file->path(), ignored);
  }
}
}  // namespace

bool CheckDesktopIcons(std::string& DesktopSignature, entities::clsItems& items,
                       platform::PictureBox& canvas) {
  clsDesktopShell shell;
  std::vector<std::string> listA = shell.ListFolder(shell.GetSpecialFolderPath(16));
  std::vector<std::string> listB = shell.ListFolder(shell.GetSpecialFolderPath(25));
  std::string signature = DesktopSignatureOf(listA, listB);
  if (signature == DesktopSignature) return false;
  DesktopSignature = signature;
  const bool wasActive = core::WorldActive;
  core::WorldActive = true;
  RebuildIcons(items, canvas);
  core::WorldActive = wasActive;
  return true;
}

void RebuildIcons(entities::clsItems& items, platform::PictureBox& canvas) {
  clsDesktopShell shell;
  std::vector<std::string> entries = shell.ListFolder(shell.GetSpecialFolderPath(16));
  for (std::string& path : shell.ListFolder(shell.GetSpecialFolderPath(25)))
    entries.push_back(std::move(path));
  items.Clear();
  float x = kGridFirstX, y = 0;
  int n = 0;
  for (const std::string& path : entries) {
    ComposeIconPicture(canvas, path);
    const std::string image = IconPictureName(n);
    canvas.SaveBitmap(
        platform::WritablePath("3DEngine\\Meshes\\" + image, platform::WriteArea::Cache));
    world::MapPoint point{static_cast<std::int16_t>(x), static_cast<std::int16_t>(kGridZ),
                          static_cast<std::int16_t>(y), 1, 0};
    items.Add(point, "medkit.mesh", image, path);
    ++n;
    x += kGridStep;
    if (x > kGridLastX) {
      x = kGridFirstX;
      y += kGridStep;
      if (y > kGridLastY) break;  // the grid is full
    }
  }
  RemoveStalePictures(
      platform::WritablePath("3DEngine\\Meshes\\" + IconPictureName(0), platform::WriteArea::Cache),
      n);
}

}  // namespace desktop
