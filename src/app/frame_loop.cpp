// The frame loop (TMRPoll's Timer event): gamepad sticks and triggers to desktop control or
// emulated walking keys, mouse or stick look, the move direction, then the fixed-step
// simulation and one drawn frame while the world is active. Also ResetInputState.
#include <algorithm>
#include <cmath>

#include "app/clock.h"
#include "app/frmMain.h"
#include "app/key_tables.h"
#include "app/player.h"
#include "core/shared_state.h"
#include "desktop/modShellWatch.h"
#include "input/clsXInput.h"
#include "input/modInputSimulation.h"
#include "input/modScreenKeyboard.h"
#include "platform/forms.h"
#include "platform/pointer.h"
#include "platform/session.h"
#include "platform/startup_report.h"
#include "platform/windows.h"
#include "render/device_setup.h"
#include "world/modWorld.h"

namespace app {

namespace {

constexpr float kTwoPi = 2 * 3.141593f;
constexpr float kPitchLimit = 1.55f;

// Rounds to the nearest whole number, halves to even.
std::int32_t RoundEven(double v) {
  return static_cast<std::int32_t>(std::nearbyint(v));
}

// The stick's step in pixels: its deflection (at most 1, raised to the response curve's
// exponent) times speed and the trigger acceleration, at least 4.
double StepMagnitude(double x, double y, double speed, double accelR, double accelL,
                     int curve = 1) {
  double m = std::min(1.0, std::sqrt(x * x + y * y));
  if (curve > 1) m = std::pow(m, curve);
  m = speed * m * std::sqrt(accelR * accelL);
  return std::max(m, 4.0);
}

// A trigger byte as an acceleration factor: up to boost when fully pressed, never below 1.
double TriggerFactor(std::uint8_t trigger, double boost) {
  double a = trigger > 0 ? trigger / 255.0 * boost : 1;
  return std::max(a, 1.0);
}

}  // namespace

void frmMain::PressPadKey(bool& flag, std::int32_t key) {
  flag = true;
  PadKeyState.Set(key, true);
}

void frmMain::ReleasePadKey(bool& flag, std::int32_t key) {
  flag = false;
  PadKeyState.Set(key, false);
}

void frmMain::TMRPoll_Timer() {
  // 1. Trigger factors.
  const std::uint8_t rt = input::PadState.Gamepad.bRightTrigger;
  const std::uint8_t lt = input::PadState.Gamepad.bLeftTrigger;
  const double accelR = TriggerFactor(rt, TriggerAcceleration);
  const double accelL = TriggerFactor(lt, TriggerAcceleration);
  const double speed = 12;

  // While the keyboard on screen is open the left stick drives it and the triggers (their
  // events) move the text cursor: nothing else moves or scrolls.
  if (core::DesktopMode && input::ScreenKeyboardOpen()) {
    input::KeyboardStick(LThumbDead ? 0 : LThumb.x, LThumbDead ? 0 : LThumb.y);
    return;
  }

  // 2. Left stick.
  LeftStick(accelR, accelL);

  // 3. Right stick.
  std::int32_t dxR = 0, dyR = 0;
  if (!RThumbDead && core::isconnected) {
    const double m = StepMagnitude(RThumb.x, RThumb.y, speed, accelR, accelL);
    dxR = RoundEven(RThumb.x * m);
    dyR = RoundEven(RThumb.y * m);
    if (core::DesktopMode) RightStick(dxR, dyR);
  }

  // 4. Look input.
  double dYaw = 0, dPitch = 0;
  if (MouseLook) {
    platform::POINT c;
    if (platform::GetCursorPos(&c)) {
      dYaw = (c.x - LastCursor.x) * static_cast<double>(MouseSensX);
      dPitch = (c.y - LastCursor.y) * static_cast<double>(MouseSensY);
      LastCursor = c;
    }
  } else if (!core::DesktopMode) {
    dYaw = -dxR / 200.0 * StickSensX;
    dPitch = dyR / 200.0 * StickSensY;
  }

  // 5. Heading and pitch: one wrap of the heading per frame, the pitch clamped.
  Yaw = static_cast<float>(Yaw - dYaw);
  Pitch = static_cast<float>(Pitch - dPitch);
  if (Yaw < 0)
    Yaw += kTwoPi;
  else if (Yaw > kTwoPi)
    Yaw -= kTwoPi;
  if (Pitch < -kPitchLimit)
    Pitch = -kPitchLimit;
  else if (Pitch > kPitchLimit)
    Pitch = kPitchLimit;
  SinYaw = std::sin(Yaw);
  CosYaw = std::cos(Yaw);
  SinPitch = std::sin(Pitch);
  CosPitch = std::cos(Pitch);

  // 6. Move direction, or in desktop mode the trigger scrolling.
  if (!core::DesktopMode) {
    MoveDirection(lt);
  } else {
    input::ScrollFromTriggers(true);
    input::ScrollFromTriggers(false);
  }

  // 7. Simulation and drawing.
  if (core::WorldActive) SimulateAndDraw();
}

void frmMain::LeftStick(double accelR, double accelL) {
  const double lx = LThumb.x, ly = LThumb.y;
  if (LThumbDead) {
    if (PadLeft) ReleasePadKey(PadLeft, core::KeyLeft);
    if (PadRight) ReleasePadKey(PadRight, core::KeyRight);
    if (PadForward) ReleasePadKey(PadForward, core::KeyForward);
    if (PadBack) ReleasePadKey(PadBack, core::KeyBack);
  } else if (core::isconnected && core::DesktopMode) {
    desktop::ClassifyForeground(0);
    const double m = StepMagnitude(lx, ly, PointerSpeed, accelR, accelL, PointerCurve);
    const std::int32_t dx = RoundEven(lx * m);
    const std::int32_t dy = RoundEven(ly * m);
    if (!core::PointerFrozen)
      platform::mouse_event(platform::MOUSEEVENTF_MOVE, dx, -dy, 0,
                            platform::GetMessageExtraInfo());
  } else if (core::isconnected) {
    // Emulated walking keys: 0.15 forward and back, 0.45 to the sides.
    if (ly > 0.15) {
      ReleasePadKey(PadBack, core::KeyBack);
      PressPadKey(PadForward, core::KeyForward);
    } else if (ly < -0.15) {
      ReleasePadKey(PadForward, core::KeyForward);
      PressPadKey(PadBack, core::KeyBack);
    } else {
      ReleasePadKey(PadForward, core::KeyForward);
      ReleasePadKey(PadBack, core::KeyBack);
    }
    if (lx > 0.45) {
      ReleasePadKey(PadLeft, core::KeyLeft);
      PressPadKey(PadRight, core::KeyRight);
    } else if (lx < -0.45) {
      ReleasePadKey(PadRight, core::KeyRight);
      PressPadKey(PadLeft, core::KeyLeft);
    } else {
      ReleasePadKey(PadLeft, core::KeyLeft);
      ReleasePadKey(PadRight, core::KeyRight);
    }
  }
}

void frmMain::RightStick(std::int32_t dxR, std::int32_t dyR) {
  const platform::HWND t = core::DragTarget;
  if (!platform::IsWindow(t) || input::IsRefusedWindow(t)) return;
  platform::RECT r;
  if (!platform::GetWindowRect(t, &r)) return;
  const std::int32_t width = r.right - r.left;
  const std::int32_t height = r.bottom - r.top;
  if (core::BackHeld) {
    const std::int32_t w = width + dxR;
    const std::int32_t h = height - dyR;
    if (w > 16 && h > 16 &&
        (platform::GetWindowLongA(t, platform::GWL_STYLE) & platform::WS_THICKFRAME) != 0)
      platform::MoveWindow(t, r.left, r.top, w, h, true);
    return;
  }
  std::int32_t nx = r.left + dxR;
  std::int32_t ny = r.top - dyR;
  nx = std::min(nx, platform::GetSystemMetrics(platform::SM_CXVIRTUALSCREEN) - 100);
  ny = std::min(ny, platform::GetSystemMetrics(platform::SM_CYVIRTUALSCREEN) - 100);
  nx = std::max(nx, -width + 100);
  ny = std::max(ny, -height + 100);
  platform::MoveWindow(t, nx, ny, width, height, true);
}

void frmMain::MoveDirection(std::uint8_t leftTrigger) {
  auto held = [](std::int32_t key) {
    return (PadKeyState[key] && core::isconnected) || (KeyState[key] && !core::isconnected);
  };
  dx9::Vec3 dir{0, 0, 0};
  if (held(core::KeyForward)) {
    dir.z += CosYaw;
    dir.x += SinYaw;
  } else if (held(core::KeyBack)) {
    dir.z -= CosYaw;
    dir.x -= SinYaw;
  }
  if (held(core::KeyLeft)) {
    dir.z += SinYaw;
    dir.x -= CosYaw;
  } else if (held(core::KeyRight)) {
    dir.z -= SinYaw;
    dir.x += CosYaw;
  }
  SetWalkVelocity(dir, leftTrigger);
}

void frmMain::SimulateAndDraw() {
  // 1 and 2. The fixed steps, at most 0.5 s behind.
  RunSimulationSteps([this] { SimulationStep(); });
  // A frame cap draws at most FrameRateCap frames a second, on average: each drawn frame
  // makes the next one due a period after the last due time (a period from now when that
  // time has passed, as after a pause).
  if (FrameRateCap > 0) {
    if (ClockNow < NextFrameAt) return;
    const double period = 1 / FrameRateCap;
    NextFrameAt = NextFrameAt + period < ClockNow ? ClockNow + period : NextFrameAt + period;
  }
  // Nothing is drawn that nobody sees, nor more often than it is shown: while the window is
  // covered whole, minimised or hidden, or the compositor has not yet asked for the next frame,
  // the world only simulates, and draws at the first tick after that changes.
  if (!platform::FrameWanted(hWnd)) return;
  // 3. Device check: a lost device draws nothing; one ready for a reset is reset first.
  if (!render::Device) return;
  const std::int32_t level = render::Device->TestCooperativeLevel();
  if (level == dx9::D3DERR_DEVICELOST) return;
  if (level == dx9::D3DERR_DEVICENOTRESET) {
    ClearPadKeys();
    core::WorldActive = true;
    render::ApplyDeviceState();
  }
  DrawFrame();
}

void frmMain::SimulationStep() {
  if (buttonClass) buttonClass->Update();
  MovePlayer();
  UpdateCamera();
  if (itemclass) {
    itemclass->UpdateMuzzle();
    itemclass->Update();
  }
  if (blastClass) blastClass->Update();
  if (cloudClass) cloudClass->Update();
  if (soundClass) soundClass->Update();
  if (consoleClass) consoleClass->Update();
}

// Steps 4 to 7 of the frame: the shadow pass (only when what casts shadows or the light
// changed: the map drawn last is kept otherwise), the depth-only clear, the scene, Present.
void frmMain::DrawFrame() {
  const auto& device = render::Device;
  if (!shadowClass || shadowClass->NeedsPass(entities::ShadowCasters(
                          mapClass.get(), world::Landscape.get(), itemclass.get()))) {
    if (shadowClass) shadowClass->BeginPass();
    device->BeginScene();
    if (!shadowClass || shadowClass->Casting()) {
      if (mapClass) mapClass->DrawShade();
      if (world::Landscape) world::Landscape->DrawShade();
      if (itemclass) itemclass->DrawShade();
    }
    device->EndScene();
    if (shadowClass) shadowClass->EndPass();
  }

  device->Clear(dx9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);

  if (device->BeginScene()) {
    device->SetPixelShaderConstantF(0, &render::LightConstants[0].x, 3);
    if (mapClass) mapClass->Draw();
    if (itemclass) itemclass->Draw();
    if (blastClass) blastClass->Draw();
    if (cloudClass) cloudClass->Draw();
    if (consoleClass) consoleClass->Draw();
    device->EndScene();
  }
  platform::StartupStep("first frame drawn");
  device->Present();
  platform::StartupDone("first frame presented");
}

void frmMain::ResetInputState() {
  // The world's first hand-over to the desktop says whether the session lets the gamepad drive
  // it at all.
  if (core::WorldActive && !HandedToDesktop) {
    HandedToDesktop = true;
    if (const std::string notice = platform::DesktopControlNotice();
        !notice.empty() && consoleClass)
      consoleClass->Print(notice);
  }
  LThumb = ThumbPosition{};
  RThumb = ThumbPosition{};
  core::DesktopMode = true;
  RThumbDead = true;
  LThumbDead = true;
  if (PadLeft) ReleasePadKey(PadLeft, core::KeyLeft);
  if (PadRight) ReleasePadKey(PadRight, core::KeyRight);
  if (PadForward) ReleasePadKey(PadForward, core::KeyForward);
  if (PadBack) ReleasePadKey(PadBack, core::KeyBack);
  WalkVel = dx9::Vec3{0, 0, 0};
}

}  // namespace app
