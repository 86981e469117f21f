// A whole fake desktop for the main form's tests: the trace graphics back end, loop, windows,
// forms, monitors, pointer, gamepad, hooks, process, shell, session, shell windows, keyboard and
// a call log, with one 1920 x 1080 primary monitor whose work area ends 40 pixels above the
// bottom, and a temporary application directory holding a map of flat terrain (its "config"
// folder stands for $XDG_CONFIG_HOME). Each test starts from the modules' start values and
// leaves them so: a main form it left loaded is unloaded, as the program does on its way out.
#pragma once
#include <cstdlib>
#include <filesystem>

#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "dx9_vb/dx9_vb.h"
#include "dx9_vb/trace.h"
#include "platform/fake/fake_platform.h"
#include "support/module_state.h"
#include "support/world_files.h"

namespace apptest {

struct FakeDesktop : platform::fake::FakePlatform {
  FakeDesktop() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Before the trace forgets its objects: the graphics globals release theirs.
    testsupport::ResetModuleState();
    dx9::SelectBackend(dx9::Backend::Trace);
    dx9::trace::Reset();
    monitors.monitors = {platform::MonitorRecord{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}};
    // The user's state folder is the test's own, and this is not the first start (a test of
    // the first start's hint removes the mark).
    setenv("XDG_STATE_HOME", appDir.Path("state").c_str(), 1);
    std::filesystem::create_directories(appDir.Path("state/tarvel"));
    appDir.Write("state/tarvel/hint-shown", std::string("shown\n"));
    // A flat terrain: without ground to stand on the load ends the program.
    appDir.Write("3DEngine/Maps/Quits.map", "hmap flat.raw\n");
    appDir.Write("3DEngine/Maps/flat.raw", testsupport::HeightFile(0));
    // The settings file is the test's own (none unless it writes one), never the user's.
    setenv("XDG_CONFIG_HOME", appDir.Path("config").c_str(), 1);
  }
  ~FakeDesktop() {
    // Loaded and not yet unloaded: its hooks, timers and device still live.
    if (app::frmMain& form = app::MainForm(); form.Loaded() && form.TMRPoll) form.Unload();
    app::DiscardMainForm();
    app::DiscardSplashForm();
    testsupport::ResetModuleState();
    unsetenv("XDG_STATE_HOME");
    unsetenv("XDG_CONFIG_HOME");
  }

  testsupport::AppDir appDir;
};

}  // namespace apptest
