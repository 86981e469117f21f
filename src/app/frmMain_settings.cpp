// The main form's settings file: read at load and whenever the 1 s check sees it changed on
// disk, its warnings printed, its values applied to the figures the modules use. A change of a
// value that lives in the graphics device (vsync, the shadow map's size) resets the device at
// once, so that it is in force when the change is confirmed.
#include <cstdio>

#include "app/frmMain.h"
#include "app/key_tables.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "input/modInputSimulation.h"
#include "platform/paths.h"
#include "render/device_setup.h"

namespace app {

namespace {

// Radians of turning per pixel of a drag at sensitivity 1 (a Single, as the load always set).
constexpr float kMouseSens = 0.00003f * 20;

}  // namespace

void frmMain::tmrSettings_Timer() {
  if (platform::StampOf(platform::SettingsFilePath()) != SettingsStamp) ReadSettingsFile(true);
}

void frmMain::ReadSettingsFile(bool changed) {
  const std::string path = platform::SettingsFilePath();
  SettingsStamp = platform::StampOf(path);
  const SettingsRead read = ReadSettings(path);
  for (const std::string& warning : read.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  // A change taken while running is confirmed, so that whoever saved the file sees it was.
  if (changed && !read.refused)
    std::fprintf(stderr,
                 SettingsStamp.exists ? "tarvel: %s: settings applied\n"
                                      : "tarvel: %s: removed; the default settings serve\n",
                 path.c_str());
  std::fflush(stderr);
  ApplySettings(read.values);
}

void frmMain::ApplySettings(const Settings& s) {
  MouseSensX = static_cast<float>(kMouseSens * s.MouseSensitivity);
  MouseSensY = static_cast<float>(kMouseSens * s.MouseSensitivity * (s.InvertMouseY ? -1 : 1));
  StickSensX = s.StickTurnSpeed;
  StickSensY = s.StickTurnSpeed * (s.InvertStickY ? -1 : 1);

  // New walking keys: whatever the old ones held is let go first, so no direction sticks.
  if (s.Forward != core::KeyForward || s.Back != core::KeyBack || s.Left != core::KeyLeft ||
      s.Right != core::KeyRight) {
    for (std::int32_t key : {core::KeyForward, core::KeyBack, core::KeyLeft, core::KeyRight})
      KeyState.Set(key, false);
    if (PadLeft) ReleasePadKey(PadLeft, core::KeyLeft);
    if (PadRight) ReleasePadKey(PadRight, core::KeyRight);
    if (PadForward) ReleasePadKey(PadForward, core::KeyForward);
    if (PadBack) ReleasePadKey(PadBack, core::KeyBack);
    core::KeyForward = s.Forward;
    core::KeyBack = s.Back;
    core::KeyLeft = s.Left;
    core::KeyRight = s.Right;
  }

  input::DeadZone = s.DeadZone;
  PointerSpeed = s.PointerSpeed;
  PointerCurve = s.PointerCurve;
  TriggerAcceleration = s.TriggerAcceleration;
  input::ScrollSpeed = s.ScrollSpeed;

  const bool deviceChanged =
      s.ShadowMapSize != render::ShadowMapSize || (s.VSync != 0) != render::VSyncOn;
  render::ShadowMapSize = s.ShadowMapSize;
  FrameRateCap = s.FrameRateCap;
  render::VSyncOn = s.VSync != 0;
  // At load the device is made afterwards, with these values.
  if (deviceChanged && render::Device) render::ResetDevice();
}

}  // namespace app
