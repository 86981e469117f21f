// The start values of the modules' process-wide state (each as its module defines it).
#include "support/module_state.h"

#include "app/app_state.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "input/modEventHook.h"
#include "input/modInputSimulation.h"
#include "input/modKeyHook.h"
#include "input/modWheel.h"
#include "render/device_setup.h"
#include "world/modWorld.h"

namespace testsupport {

namespace {

void ResetInputState() {
  input::PadState = {};
  input::DeadZone = 0.15;
  input::ControlHost = {};
  input::SimLeftDown = false;
  input::PendingClose = 0;
  input::ScrollRun = 0;
  input::ScrollSpeed = 0.3;
  input::WheelDelta = 0;
  input::EventHookReceiver = {};
  input::KeyHookReceiver = nullptr;
}

}  // namespace

void ResetModuleState() {
  app::ResetCoreState();
  app::ResetAppState();
  render::ResetRenderState();
  ResetInputState();
  world::ResetWorldState();
}

}  // namespace testsupport
