// The main form's handlers that tie the world to the desktop: the icon refresh timer, the
// shot's strike and miss (starting entries and asking the sibling for context menus).
#include <cmath>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "desktop/clsDesktopShell.h"
#include "desktop/modDesktopIcons.h"
#include "platform/paths.h"
#include "platform/shell.h"

namespace app {

namespace {
std::string ContextMenuProgram() {
  return platform::AppPath() + "/TarvelContextMenu.exe";
}
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}
}  // namespace

void frmMain::tmrAutoRefreshIcons_Timer() {
  if (!itemclass) return;
  if (!Picture1)
    Picture1 =
        std::make_unique<platform::PictureBox>(desktop::kCanvasWidth, desktop::kCanvasHeight);
  desktop::CheckDesktopIcons(DesktopSignature, *itemclass, *Picture1);
}

void frmMain::ProjectileClass_OnStrike(std::int32_t, std::int32_t jButton, float x, float y,
                                       float z, float r) {
  ResetInputState();
  WorldActive = false;
  const std::string target =
      itemclass && jButton >= 0 && jButton < static_cast<std::int32_t>(itemclass->Targets.size())
          ? itemclass->Targets[jButton]
          : std::string();
  if (RightClickPending) {
    RightClickPending = false;
    RunShellExecute("Open", ContextMenuProgram(), Quoted(target), "", platform::SW_SHOWNORMAL);
  } else if (RunShellExecute("", target, "", "", platform::SW_SHOWNORMAL) ==
             platform::SE_ERR_ACCESSDENIED) {
    if (consoleClass) consoleClass->Print("Untrusted launcher");
  }
  if (soundClass)
    soundClass->PlayHit(dx9::Vec3{x, y, z}, 0.7f,
                        static_cast<std::int32_t>(std::nearbyint(44100.0 - 1000.0 * r)));
  // A small flash where the shot struck.
  if (blastClass) blastClass->Spawn(dx9::Vec3{x, y, z}, dx9::Vec3{0, 0.01f, 0}, 0.04f);
}

void frmMain::ProjectileClass_OnMiss(std::int32_t, std::int32_t, float, float, float, float) {
  ResetInputState();
  if (RightClickPending) {
    RightClickPending = false;
    WorldActive = false;
    RunShellExecute("", ContextMenuProgram(),
                    Quoted(desktop::clsDesktopShell().GetSpecialFolderPath(16)), "",
                    platform::SW_SHOWNORMAL);
  }
}

std::intptr_t frmMain::RunShellExecute(const std::string& sTopic, const std::string& sFile,
                                       const std::string& sParams, const std::string& sDirectory,
                                       std::int32_t nShowCmd) {
  return platform::ShellExecuteA(0, sTopic, sFile, sParams, sDirectory, nShowCmd);
}

}  // namespace app
