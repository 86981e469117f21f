// The main form's handlers that tie the world to the desktop: the icon refresh timer, the
// shot's strike and miss (starting entries and asking the sibling for context menus).
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/first_start.h"
#include "app/frmMain.h"
#include "core/shared_state.h"
#include "desktop/clsDesktopShell.h"
#include "desktop/modDesktopIcons.h"
#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/session.h"
#include "platform/shell.h"

namespace app {

namespace {
constexpr const char* kContextMenuName = "TarvelContextMenu";
std::string ContextMenuProgram() {
  return platform::AppPath() + "/" + kContextMenuName + ".exe";
}
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}
// An entry as the user knows it: its caption, else its file name.
std::string EntryName(const std::string& target) {
  const std::string caption = desktop::CaptionOf(platform::DesktopEntry(target));
  return caption.empty() ? std::filesystem::path(target).filename().string() : caption;
}
// What a failed start says on the console (in one line or two) and on standard error (in one);
// empty when the shell started it. An untrusted launcher says how to trust it.
struct LaunchFailure {
  std::string console, log;
};
LaunchFailure LaunchFailureOf(std::intptr_t result, const std::string& file,
                              const std::string& name) {
  switch (result) {
    case platform::SE_ERR_ACCESSDENIED:
      return {"Untrusted launcher: " + name +
                  "\nTrust it: Allow Launching, or chmod +x and mark it trusted",
              "Untrusted launcher: " + name +
                  "; to trust it, choose \"Allow Launching\" in the "
                  "file manager, or make it executable and mark it trusted: chmod +x \"" +
                  file + "\" && gio set \"" + file + "\" metadata::trusted true"};
    case platform::SE_ERR_NOASSOC:
      return {"No application opens " + name, "No application opens " + name};
    case platform::SE_ERR_FNF:
      return {"Cannot find " + name, "Cannot find " + name};
    default:
      if (result > 32) return {};
      return {name + " could not be started", name + " could not be started"};
  }
}
}  // namespace

void frmMain::tmrAutoRefreshIcons_Timer() {
  if (!itemclass) return;
  if (!Picture1)
    Picture1 =
        std::make_unique<platform::PictureBox>(desktop::kCanvasWidth, desktop::kCanvasHeight);
  desktop::CheckDesktopIcons(DesktopSignature, *itemclass, *Picture1);
  if (HintPending && consoleClass) {
    HintPending = false;
    ShowFirstStartHint(*consoleClass);
  }
}

void frmMain::ProjectileClass_OnStrike(std::int32_t, std::int32_t jButton, float x, float y,
                                       float z, float r) {
  ResetInputState();
  const std::string target =
      itemclass && jButton >= 0 && jButton < static_cast<std::int32_t>(itemclass->Targets.size())
          ? itemclass->Targets[jButton]
          : std::string();
  if (core::RightClickPending) {
    core::RightClickPending = false;
    PauseForLaunch(
        RunShellExecute("Open", ContextMenuProgram(), Quoted(target), "", platform::SW_SHOWNORMAL),
        ContextMenuProgram(), kContextMenuName);
  } else {
    PauseForLaunch(RunShellExecute("", target, "", "", platform::SW_SHOWNORMAL), target,
                   EntryName(target));
  }
  if (soundClass)
    soundClass->PlayHit(dx9::Vec3{x, y, z}, 0.7f,
                        static_cast<std::int32_t>(std::nearbyint(44100.0 - 1000.0 * r)));
  // A small flash where the shot struck.
  if (blastClass) blastClass->Spawn(dx9::Vec3{x, y, z}, dx9::Vec3{0, 0.01f, 0}, 0.04f);
}

void frmMain::ProjectileClass_OnMiss(std::int32_t, std::int32_t, float, float, float, float) {
  ResetInputState();
  if (core::RightClickPending) {
    core::RightClickPending = false;
    PauseForLaunch(RunShellExecute("", ContextMenuProgram(),
                                   Quoted(desktop::clsDesktopShell().GetSpecialFolderPath(16)), "",
                                   platform::SW_SHOWNORMAL),
                   ContextMenuProgram(), kContextMenuName);
  }
}

void frmMain::PauseForLaunch(std::intptr_t result, const std::string& file,
                             const std::string& name) {
  const LaunchFailure failure = LaunchFailureOf(result, file, name);
  if (failure.console.empty()) {
    core::WorldActive = false;
    platform::WorldPaused();
    return;
  }
  core::DesktopMode = false;
  std::fprintf(stderr, "tarvel: %s\n", failure.log.c_str());
  std::fflush(stderr);
  if (consoleClass) consoleClass->Print(failure.console);
}

std::intptr_t frmMain::RunShellExecute(const std::string& sTopic, const std::string& sFile,
                                       const std::string& sParams, const std::string& sDirectory,
                                       std::int32_t nShowCmd) {
  return platform::ShellExecuteA(0, sTopic, sFile, sParams, sDirectory, nShowCmd);
}

}  // namespace app
