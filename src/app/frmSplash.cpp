// The splash form and its picture: a framed panel, a small landscape logo (sky, sun, ground,
// two blocks) and the labels.
#include "app/frmSplash.h"

#include <memory>

#include "app/screen.h"
#include "platform/forms.h"

namespace app {

namespace {

std::unique_ptr<frmSplash>& Instance() {
  static auto* form = new std::unique_ptr<frmSplash>;
  return *form;
}

platform::FormPicture PictureOf(const frmSplash& form) {
  platform::FormPicture p;
  p.background = 0xF0F0F0;
  // Frame1
  p.boxes.push_back({8, 8, frmSplash::Width - 16, frmSplash::Height - 16, 0x808080, false});
  // imgLogo
  p.boxes.push_back({24, 28, 112, 84, 0x7FB2E5, true});
  p.boxes.push_back({100, 38, 22, 22, 0xFFD24A, true});
  p.boxes.push_back({24, 88, 112, 24, 0x4E8A3E, true});
  p.boxes.push_back({40, 66, 26, 26, 0x8C7B6B, true});
  p.boxes.push_back({72, 74, 18, 18, 0x6B5E52, true});
  p.boxes.push_back({24, 28, 112, 84, 0x404040, false});
  p.labels.push_back({form.lblProductName, 152, 30, 250, 30, true, 0x202020});
  p.labels.push_back({form.lblCompanyProduct, 152, 70, 250, 14, false, 0x404040});
  p.labels.push_back({form.Label1, 24, 140, 370, 16, true, 0x202020});
  p.labels.push_back({form.lblVersion, 24, 196, 370, 12, false, 0x404040});
  return p;
}

}  // namespace

void frmSplash::Form_Load() {
  lblVersion = "Version " + std::to_string(TARVEL_VERSION_MAJOR) + "." +
               std::to_string(TARVEL_VERSION_MINOR) + "." + std::to_string(TARVEL_VERSION_PATCH);
}

void frmSplash::Show() {
  if (!Loaded()) {
    // Centred on the primary monitor; at the origin when none can be read.
    int x = 0, y = 0;
    const Screen primary = GetMy().Computer.Screen.PrimaryScreen();
    if (primary.Bounds) {
      x = primary.Bounds->left + (primary.Bounds->Width_ - Width) / 2;
      y = primary.Bounds->top + (primary.Bounds->Height - Height) / 2;
    }
    hWnd = platform::CreateForm(platform::FormKind::Splash, "Tarvel", x, y, Width, Height, {});
    Form_Load();
  }
  platform::ShowForm(hWnd);
}

void frmSplash::Refresh() {
  platform::PaintForm(hWnd, PictureOf(*this));
}

void frmSplash::Unload() {
  platform::DestroyForm(hWnd);
  hWnd = 0;
}

frmSplash& SplashForm() {
  if (!Instance()) Instance() = std::make_unique<frmSplash>();
  return *Instance();
}

void DiscardSplashForm() {
  Instance().reset();
}

}  // namespace app
