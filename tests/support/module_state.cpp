// The start values of the modules' process-wide state (each as its module defines it).
#include "support/module_state.h"

#include "app/app_state.h"
#include "core/shared_state.h"
#include "input/input_state.h"
#include "render/device_setup.h"
#include "world/modWorld.h"

namespace testsupport {

void ResetModuleState() {
  core::ResetCoreState();
  app::ResetAppState();
  render::ResetRenderState();
  input::ResetInputModuleState();
  world::ResetWorldState();
}

}  // namespace testsupport
