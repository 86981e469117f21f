// The start values of the modules' process-wide state (each as its module defines it).
#include "support/module_state.h"

#include "app/clock.h"
#include "app/key_tables.h"
#include "app/player.h"
#include "core/modMain.h"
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

void ResetKeysAndClock() {
  app::KeyState = {};
  app::PadKeyState = {};
  app::SimTime = 0;
  app::ClockNow = 0;
}

// The player's links and the input modules' receivers call into the form that set them:
// cleared, a later test cannot reach a form that is gone.
void ResetPlayerState() {
  app::StepVec = {};
  app::WalkVel = {};
  app::Airborne = false;
  app::EyeHeight = 0;
  app::Gravity = 0;
  app::SupportLift = 0;
  app::WalkSpeed = 0;
  app::Yaw = 0;
  app::Pitch = 0;
  app::SinYaw = 0;
  app::CosYaw = 1;
  app::SinPitch = 0;
  app::CosPitch = 1;
  app::LastGoodPos = {};
  app::GroundNormal = {};
  app::StuckCount = 0;
  app::Links = {};
}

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
  ResetKeysAndClock();
  ResetPlayerState();
  ResetGraphicsState();
  ResetInputState();
  world::ResetWorldState();
  app::ResetRandomSeed();
}

}  // namespace testsupport
