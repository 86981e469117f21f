// The splash form: a small fixed window centred on the primary monitor with the logo, the
// product name, "Please wait..." and the version, shown while the main form loads.
#pragma once
#include <string>

#include "platform/types.h"

namespace app {

class frmSplash {
 public:
  // Creates the window (running Form_Load) unless it exists, and shows it.
  void Show();
  // Paints the window at once.
  void Refresh();
  // Destroys the window.
  void Unload();
  bool Loaded() const { return hWnd != 0; }

  // Sets the version label.
  void Form_Load();

  platform::HWND hWnd = 0;
  std::string lblProductName = "Tarvel";
  std::string lblCompanyProduct = "A world for your desktop";
  std::string Label1 = "Please wait...";
  std::string lblVersion;

  static constexpr int Width = 420;
  static constexpr int Height = 240;
};

// The one splash form.
frmSplash& SplashForm();
// Tests: drops the splash form; the next SplashForm() is a new one.
void DiscardSplashForm();

}  // namespace app
