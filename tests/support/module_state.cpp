// The start values of the modules' process-wide state (each as its module defines it).
#include "support/module_state.h"

#include "app/app_state.h"
#include "core/shared_state.h"
#include "entities/clsShadow.h"
#include "input/clsXInput.h"
#include "input/modEventHook.h"
#include "input/modInputSimulation.h"
#include "input/modKeyHook.h"
#include "input/modWheel.h"
#include "render/device_setup.h"
#include "world/modWorld.h"

namespace testsupport {

namespace {

void ResetGraphicsState() {
  render::ReleaseGraphics();
  render::PresentParameters = {};
  render::TextureFilterMode = 2;
  render::AspectRatio = 1.0f;
  render::FieldOfView = 60.0f * 3.141593f / 180.0f;
  render::VSyncOn = false;
  render::MaxAnisotropy = 8;
  render::DepthPrepass = false;
  render::ViewMatrix = {};
  render::ProjMatrix = {};
  render::LightViewMatrix = {};
  render::LightProjMatrix = {};
  render::VSConstants = {};
  render::LightConstants = {};
  render::PlayerPos = {};
  render::ReleaseShadowTargets = nullptr;
  render::CreateShadowTargets = nullptr;
  render::ShadowTexture = nullptr;
  render::ShadowMapSize = 4096;
}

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
  ResetGraphicsState();
  ResetInputState();
  world::ResetWorldState();
}

}  // namespace testsupport
