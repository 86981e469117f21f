// The main form: the borderless world window over the primary work area. It owns every world
// object, timer and input source for the life of the process, builds them in its load
// sequence, runs the frame loop on TMRPoll and frees them in its unload sequence, which ends
// the process. Display geometry (PlaceMainWindow, MeasureScreen, SetWindowZOrder) and the
// mouse events of the window live here too.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/settings.h"
#include "entities/clsBlast.h"
#include "entities/clsButton.h"
#include "entities/clsCloud.h"
#include "entities/clsConsole.h"
#include "entities/clsItems.h"
#include "entities/clsProjectile.h"
#include "entities/clsShadow.h"
#include "entities/clsSprite.h"
#include "input/clsKeyHook.h"
#include "input/clsXInput.h"
#include "input/clsXInputBatteryNotice.h"
#include "platform/key_file.h"
#include "platform/picture.h"
#include "platform/types.h"
#include "sound/clsSoundEffects.h"
#include "timers/Timer.h"
#include "world/clsMap.h"

namespace app {

// A stick position, raw value / 32767 (about -1 to 1), y positive up.
struct ThumbPosition {
  double x = 0;
  double y = 0;
};

class frmMain {
 public:
  frmMain() = default;
  frmMain(const frmMain&) = delete;
  frmMain& operator=(const frmMain&) = delete;

  // Public members, in declaration order (isconnected is module state: shared_state.h).
  std::unique_ptr<entities::clsConsole> consoleClass;
  std::unique_ptr<entities::clsSprite> spriteClass;
  std::unique_ptr<entities::clsBlast> blastClass;
  std::unique_ptr<entities::clsShadow> shadowClass;
  std::unique_ptr<entities::clsCloud> cloudClass;
  std::unique_ptr<sound::clsSoundEffects> soundClass;

  // Members whose events the form handles.
  std::unique_ptr<input::clsKeyHook> khclass;
  std::unique_ptr<entities::clsItems> itemclass;
  std::unique_ptr<entities::clsButton> buttonClass;
  std::unique_ptr<entities::clsProjectile> ProjectileClass;
  std::unique_ptr<world::clsMap> mapClass;
  std::unique_ptr<input::clsXInput> xinputClass;
  std::shared_ptr<timers::Timer> TMRPoll;
  std::shared_ptr<timers::Timer> TMRPollBatteries;

  // Form timers, switched on at the end of the load.
  std::shared_ptr<timers::Timer> tmrAutoRefreshIcons = MakeFormTimer(2000);
  std::shared_ptr<timers::Timer> tmrWheel1 = MakeFormTimer(1);
  std::shared_ptr<timers::Timer> tmrWheel2 = MakeFormTimer(1200);
  // The settings file's change check.
  std::shared_ptr<timers::Timer> tmrSettings = MakeFormTimer(1000);

  // The window (0 until the form is loaded).
  platform::HWND hWnd = 0;

  // State the load sets.
  std::int32_t AnisotropyLevel = 0;
  float MouseSensX = 0;
  float MouseSensY = 0;
  std::int32_t TextureFilterMode = 0;
  // Frame loop figures the settings file may change: the right stick's turning factors
  // (negative: inverted), the left stick's pointer speed and the exponent of its response,
  // the factor of a fully pressed trigger, and a cap on drawn frames per second (0: none).
  double StickSensX = 1;
  double StickSensY = 1;
  double PointerSpeed = 12;
  int PointerCurve = 1;
  double TriggerAcceleration = 8;
  double FrameRateCap = 0;
  // When the frame cap lets the next frame be drawn (ClockNow seconds).
  double NextFrameAt = 0;
  // The settings file as it was when last read.
  platform::FileStamp SettingsStamp;

  // Frame loop state: the sticks (written by the gamepad's events), the keys this loop holds
  // in PadKeyState, mouse look.
  ThumbPosition LThumb;
  ThumbPosition RThumb;
  bool LThumbDead = false;
  bool RThumbDead = false;
  bool PadForward = false;
  bool PadBack = false;
  bool PadLeft = false;
  bool PadRight = false;
  bool MouseLook = false;
  platform::POINT LastCursor;
  // When the low-battery notice may show again.
  input::BatteryNoticeGate BatteryNotice;
  // Whether the world has handed the gamepad to the desktop since the start.
  bool HandedToDesktop = false;
  // The first start's hint waits for the first icon check, when the boxes stand.
  bool HintPending = false;

  // Loads the form (creating its window and running Form_Load) unless it is loaded, then
  // shows the window.
  void Show();
  // Runs Form_Unload (which ends the process).
  void Unload();
  bool Loaded() const { return hWnd != 0; }

  void Form_Load();
  void Form_Unload();
  void Form_MouseDown(int Button, int Shift, int X, int Y);
  void Form_MouseUp(int Button, int Shift, int X, int Y);
  void Form_DblClick();
  // Part of the window was uncovered.
  void Form_Paint();
  void itemclass_OnTake(const std::string& sender, std::int32_t index);
  void buttonClass_OnPush(std::int32_t iButton);
  // The gamepad's events (the others have no action).
  // Guide, or Back with Y: opens or closes the keyboard on screen (a console notice when it
  // cannot open).
  void ToggleScreenKeyboard();
  void xinputClass_OnDeviceConnected();
  void xinputClass_OnDeviceDisconnected();
  void xinputClass_OnButtonADown();
  void xinputClass_OnButtonBDown();
  void xinputClass_OnButtonStartDown();
  void xinputClass_OnButtonStartUp();
  void xinputClass_OnButtonBackDown();
  void xinputClass_OnButtonBackUp();
  void xinputClass_OnLThumbChange(double x, double y);
  void xinputClass_OnRThumbChange(double x, double y);
  void xinputClass_OnLThumbDead(double x, double y);
  void xinputClass_OnRThumbDead(double x, double y);
  void xinputClass_OnLThumbAlive(double x, double y);
  void xinputClass_OnRThumbAlive(double x, double y);
  void xinputClass_OnLTriggerChange(std::int32_t value);
  void xinputClass_OnRTriggerChange(std::int32_t value);
  // TMRPollBatteries' Timer event.
  void TMRPollBatteries_Timer();

  // The desktop icons: the change check every 2000 ms, which rebuilds the icon items when the
  // desktop changed; their pictures are composed on Picture1. The first check shows the first
  // start's hint, once the boxes stand.
  void tmrAutoRefreshIcons_Timer();
  std::string DesktopSignature;
  std::unique_ptr<platform::PictureBox> Picture1;
  // A shot's result: the struck item's entry starts (or its context menu opens), a
  // context-menu miss opens the desktop folder's menu.
  void ProjectileClass_OnStrike(std::int32_t iProjectile, std::int32_t jButton, float x, float y,
                                float z, float r);
  void ProjectileClass_OnMiss(std::int32_t iProjectile, std::int32_t jButton, float x, float y,
                              float z, float r);
  // A program that started pauses the world, so that the user can turn to it. A start that
  // failed says why on the console and on standard error, and the world and the gamepad stay
  // in play: nothing opened that the user could turn to. file is what was started, name how
  // the user knows it.
  void PauseForLaunch(std::intptr_t result, const std::string& file, const std::string& name);
  // The shell's default action (sTopic "" or "Open") through the platform; a null directory
  // is an empty one. The shell's result, above 32 on success.
  std::intptr_t RunShellExecute(const std::string& sTopic, const std::string& sFile,
                                const std::string& sParams, const std::string& sDirectory,
                                std::int32_t nShowCmd);

  // One frame (TMRPoll's Timer event).
  void TMRPoll_Timer();
  // One fixed 5 ms step of the world: buttons and moving blocks, player and camera, items,
  // blasts, clouds, sounds and the message fade.
  void SimulationStep();
  // Stops all gamepad-driven movement and hands the gamepad to the desktop.
  void ResetInputState();

  // The wheel timers: the first holds the key the last roll asks for and arms the release,
  // the second releases both walking keys.
  void tmrWheel1_Timer();
  void tmrWheel2_Timer();

  // The settings file: read at load and again by the 1 s check when it changed on disk (each
  // warning printed once per reading, a reading after a change confirmed on standard error);
  // ApplySettings sets the figures the modules use.
  void tmrSettings_Timer();
  void ReadSettingsFile(bool changed);
  void ApplySettings(const Settings& s);

  // The main window over the primary monitor's work area, 8 pixels taller.
  void PlaceMainWindow();
  // ScreenWidth, ScreenHeight and ScreenCentre from the primary monitor.
  void MeasureScreen();
  // Changes another window's z-order and visibility without moving, sizing or (unless asked)
  // activating it; the result of SetWindowPos.
  std::int32_t SetWindowZOrder(platform::HWND hwnd, platform::HWND insertAfter, std::int32_t x,
                               std::int32_t y, std::int32_t cx, std::int32_t cy, bool show,
                               bool activate);

 private:
  static std::shared_ptr<timers::Timer> MakeFormTimer(std::int32_t interval);
  void CreateWindow();
  void CreateObjects();
  void WireGamepad();
  void CentrePointerInWorld();
  // The handlers of the key hook's events, the wheel timers and the foreground hook.
  void ConnectInputEvents();
  void FreeObjects();
  void DrawFrame();
  void LeftStick(double accelR, double accelL);
  void RightStick(std::int32_t dxR, std::int32_t dyR);
  void MoveDirection(std::uint8_t leftTrigger);
  void SimulateAndDraw();
  void PressPadKey(bool& flag, std::int32_t key);
  void ReleasePadKey(bool& flag, std::int32_t key);
};

// The one main form, created on first use.
frmMain& MainForm();
// Tests: drops the main form; the next MainForm() is a new one.
void DiscardMainForm();

}  // namespace app
