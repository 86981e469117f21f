// The change signature, captions and icon pictures of the desktop entries.
#include "desktop/modDesktopIcons.h"

#include <sys/stat.h>

#include "platform/desktop_folders.h"

namespace desktop {

std::string DesktopSignatureOf(const std::vector<std::string>& listA,
                               const std::vector<std::string>& listB) {
  std::string signature;
  for (const auto* list : {&listA, &listB})
    for (const std::string& path : *list)
      if (auto created = platform::FileCreationText(path)) signature += *created + " ";
  return signature;
}

std::string CaptionOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "";
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ComposeIconPicture(platform::PictureBox& canvas, const std::string& path) {
  canvas.Cls();
  if (auto icon = platform::ShellIcon(path, 32)) canvas.PaintPicture(*icon, 0, 0);
  canvas.DrawText(CaptionOf(path), kCaptionLeft, kCaptionTop, canvas.Width(), kCaptionBottom,
                  kCaptionFont);
}

std::string IconPictureName(int n) {
  return "icon" + std::to_string(n) + ".jpg";
}

}  // namespace desktop
