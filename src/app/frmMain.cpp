// The main form's window, its load and unload sequences and its mouse events.
#include "app/frmMain.h"

#include <cmath>
#include <functional>
#include <initializer_list>

#include "app/clock.h"
#include "app/first_start.h"
#include "app/frmSplash.h"
#include "app/key_tables.h"
#include "app/player.h"
#include "app/snapshot.h"
#include "app/start_checks.h"
#include "core/shared_state.h"
#include "desktop/modProcesses.h"
#include "input/modEventHook.h"
#include "input/modInputSimulation.h"
#include "input/modKeyHook.h"
#include "input/modWheel.h"
#include "platform/forms.h"
#include "platform/loop.h"
#include "platform/paths.h"
#include "platform/pointer.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/startup_report.h"
#include "platform/windows.h"
#include "render/device_setup.h"

namespace app {

namespace {

// One step of a sequence; a named one ends a step of the start-up report.
struct Step {
  template <typename F>
  Step(F f, const char* reported = nullptr) : run(std::move(f)), name(reported) {}
  std::function<void()> run;
  const char* name;
};

// Runs every step in order; a step that fails (throws) is skipped and the next one still runs.
void RunSteps(std::initializer_list<Step> steps) {
  for (const Step& step : steps) {
    try {
      step.run();
    } catch (...) {
    }
    if (step.name != nullptr) platform::StartupStep(step.name);
  }
}

std::unique_ptr<frmMain>& Instance() {
  static auto* form = new std::unique_ptr<frmMain>;
  return *form;
}

}  // namespace

std::shared_ptr<timers::Timer> frmMain::MakeFormTimer(std::int32_t interval) {
  auto timer = timers::Timer::Create();
  timer->Interval = interval;
  return timer;
}

void frmMain::CreateWindow() {
  platform::FormEvents events;
  events.MouseDown = [this](int b, int s, int x, int y) { Form_MouseDown(b, s, x, y); };
  events.MouseUp = [this](int b, int s, int x, int y) { Form_MouseUp(b, s, x, y); };
  events.DblClick = [this] { Form_DblClick(); };
  events.Close = [this] { Unload(); };
  events.Paint = [this] { Form_Paint(); };
  hWnd = platform::CreateForm(platform::FormKind::Main, "", 0, 0, 800, 600, std::move(events));
}

void frmMain::Show() {
  if (!Loaded()) {
    CreateWindow();
    Form_Load();
  }
  platform::ShowForm(hWnd);
  platform::StartupStep("main window shown");
}

void frmMain::Unload() {
  Form_Unload();
}

// The objects, constructors only, in the order of the load, and the links between them.
void frmMain::CreateObjects() {
  itemclass = std::make_unique<entities::clsItems>();
  buttonClass = std::make_unique<entities::clsButton>();
  ProjectileClass = std::make_unique<entities::clsProjectile>();
  mapClass = std::make_unique<world::clsMap>();
  consoleClass = std::make_unique<entities::clsConsole>();
  spriteClass = std::make_unique<entities::clsSprite>();
  blastClass = std::make_unique<entities::clsBlast>();
  shadowClass = std::make_unique<entities::clsShadow>();
  cloudClass = std::make_unique<entities::clsCloud>();
  soundClass = std::make_unique<sound::clsSoundEffects>();
  TMRPoll = timers::Timer::Create();
  TMRPollBatteries = timers::Timer::Create();
  xinputClass = std::make_unique<input::clsXInput>();
  khclass = std::make_unique<input::clsKeyHook>();

  // Frames come at most every 10 ms, the thread timers' shortest period: the frame loop's
  // per-frame pointer, scroll and turn steps were made for it, while the simulation keeps its
  // own 5 ms clock.
  TMRPoll->OnTimer = [this] { TMRPoll_Timer(); };
  TMRPollBatteries->OnTimer = [this] { TMRPollBatteries_Timer(); };
  WireGamepad();
  itemclass->Map = mapClass.get();
  itemclass->Projectile = ProjectileClass.get();
  itemclass->OnTake = [this](const std::string& sender, std::int32_t index) {
    itemclass_OnTake(sender, index);
  };
  ProjectileClass->Items = itemclass.get();
  ProjectileClass->OnStrike = [this](std::int32_t i, std::int32_t j, float x, float y, float z,
                                     float r) { ProjectileClass_OnStrike(i, j, x, y, z, r); };
  ProjectileClass->OnMiss = [this](std::int32_t i, std::int32_t j, float x, float y, float z,
                                   float r) { ProjectileClass_OnMiss(i, j, x, y, z, r); };
  consoleClass->Sprite = spriteClass.get();
  tmrAutoRefreshIcons->OnTimer = [this] { tmrAutoRefreshIcons_Timer(); };
  tmrSettings->OnTimer = [this] { tmrSettings_Timer(); };
  buttonClass->Projectile = ProjectileClass.get();
  buttonClass->OnPush = [this](std::int32_t iButton) { buttonClass_OnPush(iButton); };
  buttonClass->Links.PlayButtonFail = [this] {
    if (soundClass) soundClass->PlayButtonFail();
  };
  buttonClass->Links.KillProcessByName = [](const std::string& name) {
    desktop::KillProcessByName(name);
  };
  buttonClass->Links.UnloadMain = [this] { Unload(); };
  buttonClass->Links.RaiseDust = [this](const dx9::Vec3& at) {
    if (cloudClass) cloudClass->Dust(at);
  };
  mapClass->SetStartPoint = [this](const world::MapPoint& p) {
    if (itemclass) itemclass->SetStartPoint(p);
  };
  mapClass->AddWallButton = [this](const std::array<world::MapVertex, 4>& v, std::int32_t link,
                                   std::int32_t sector) {
    if (buttonClass) buttonClass->Add(v, link, sector);
  };
  mapClass->FreeButtons = [this] {
    if (buttonClass) buttonClass->Free();
  };
  mapClass->DrawButtons = [this] {
    if (buttonClass) buttonClass->Draw();
  };
  ConnectInputEvents();
  Links.PlayStep = [this](float strength) {
    if (soundClass) soundClass->PlayStep(strength);
  };
  Links.RaiseDust = [this](const dx9::Vec3& at) {
    if (cloudClass) cloudClass->Dust(at);
  };
  Links.PlayStart = [this] {
    if (soundClass) soundClass->PlayStart();
  };
  Links.UnloadMain = [this] { Unload(); };
  input::ControlHost = {
      hWnd,
      [this] {
        if (itemclass) itemclass->Fire();
      },
      [this] { ResetInputState(); },
      [this] { MeasureScreen(); },
      [] { return core::ScreenCentre; },
      [this] { return LThumbDead && RThumbDead; },
      [this](platform::HWND w, platform::HWND after, std::int32_t x, std::int32_t y,
             std::int32_t cx, std::int32_t cy, bool show,
             bool activate) { return SetWindowZOrder(w, after, x, y, cx, cy, show, activate); }};
}

void frmMain::Form_Load() {
  RunSteps({
      // 1. Clicks into the window never activate it.
      {[&] {
         platform::SetWindowLongA(
             hWnd, platform::GWL_EXSTYLE,
             platform::GetWindowLongA(hWnd, platform::GWL_EXSTYLE) | platform::WS_EX_NOACTIVATE);
       },
       "window style"},
      // 2.
      {[&] { CreateObjects(); }, "objects"},
      // 3.
      {[&] { PlaceMainWindow(); }, "window placement"},
      // 4.
      {[&] {
         core::KeyForward = 87;
         core::KeyBack = 83;
         core::KeyLeft = 65;
         core::KeyRight = 68;
         AnisotropyLevel = 4;
         MouseSensX = 0.00003f * 20;
         MouseSensY = 0.00003f * 20 * 1;
       },
       "settings"},
      // 5.
      {[&] { core::MapPath = platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map"); },
       "map path"},
      // 6. Presents wait for the display's retrace where the driver can (no more frames than
      // the display shows; the 10 ms frame cap holds either way). The constant is a Single,
      // not the exact pi.
      {[&] {
         render::VSyncOn = true;
         TextureFilterMode = 2;
         render::TextureFilterMode = TextureFilterMode;
         render::MaxAnisotropy =
             static_cast<std::int32_t>(std::nearbyint(std::pow(2.0, AnisotropyLevel - 1)));
         render::FieldOfView = 60 * 3.141593f / 180;
       },
       "graphics settings"},
      // The user's settings file, where there is one, changes the figures above before the
      // device and the world are made.
      {[&] { ReadSettingsFile(false); }, "settings file"},
      // 7.
      {[&] { MeasureScreen(); }, "screen"},
      // 8.
      {[&] { soundClass->Init(hWnd); }, "sound"},
      // 9.
      {[&] { render::CreateGraphicsDevice(hWnd); }, "graphics device"},
      // 10.
      {[&] {
         StartClock(0);
         ClearPadKeys();
       },
       "clock"},
      // 11.
      {[&] { buttonClass->Init(); }, "buttons"},
      {[&] { blastClass->Init(); }, "blasts"},
      {[&] { cloudClass->Init(); }, "clouds"},
      // 12. A map that gives no ground ends the start-up: the player could only fall.
      {[&] {
         mapClass->LoadMap(core::MapPath);
         if (!mapClass->LoadFailure.empty()) FailStart(mapClass->LoadFailure);
       },
       "map"},
      // 13.
      {[&] { itemclass->Init(); }, "items"},
      {[&] { shadowClass->Init(); }, "shadow map"},
      {[&] { spriteClass->Init(); }, "sprites"},
      // 14.
      {[&] { ResetPlayer(); }, "player"},
      // 15. The console, first saying what the session does not offer; otherwise a new user
      // learns how to play, once the boxes stand (the first icon check).
      {[&] {
         consoleClass->Init();
         if (const std::string notice = platform::SessionNotice(); !notice.empty())
           consoleClass->Print(notice);
         else
           HintPending = FirstStartHintDue();
       },
       "console"},
      // 16.
      {[&] {
         ClockNow = ClockSeconds();
         SimTime = ClockNow;
       },
       "sim clock"},
      // 17.
      {[&] {
         for (const char* name : SnapshotNames)
           SaveState(StatePath(name), *itemclass, *buttonClass);
       },
       "snapshots"},
      // 18.
      {[&] { input::InstallWheelHook(hWnd); }, "wheel hook"},
      // 19.
      {[&] {
         TMRPoll->Interval = 1;
         TMRPollBatteries->Interval = 10000;
         TMRPoll->Enabled(true);
         TMRPollBatteries->Enabled(true);
       },
       "frame timers"},
      // 20.
      {[&] { xinputClass->EnablePad(); }, "gamepad"},
      // 21.
      {[&] { input::InstallWinEventHook(); }, "foreground hook"},
      // 22.
      {[&] {
         if (!core::isconnected) input::InstallKeyHook();
       },
       "key hook"},
      // 23.
      {[&] { ResetInputState(); }, "input state"},
      // 24.
      {[&] { SplashForm().Unload(); }, "splash unload"},
      // 25.
      {[&] {
         tmrAutoRefreshIcons->Enabled(true);
         tmrWheel1->Enabled(true);
         tmrWheel2->Enabled(true);
         tmrSettings->Enabled(true);
       },
       "form timers"},
      // 26.
      {[&] {
         core::DesktopMode = false;
         core::WorldActive = true;
         core::SimulateInput = true;
       },
       "world on"},
  });
}

void frmMain::Form_Unload() {
  RunSteps({
      // 1.
      [&] {
        if (TMRPoll) TMRPoll->Enabled(false);
        if (TMRPollBatteries) TMRPollBatteries->Enabled(false);
      },
      // 2.
      [&] {
        tmrAutoRefreshIcons->Enabled(false);
        tmrWheel1->Enabled(false);
        tmrWheel2->Enabled(false);
        tmrSettings->Enabled(false);
      },
      // A simulated button still down is let go.
      [&] { input::ReleaseSimulatedInput(); },
      // 3.
      [&] { input::RemoveWheelHook(hWnd); },
      [&] { input::RemoveWinEventHook(); },
      [&] { input::RemoveKeyHook(); },
      // 4.
      [&] { FreeObjects(); },
      // 5. The references (khclass is kept until the process ends).
      [&] {
        itemclass.reset();
        buttonClass.reset();
        ProjectileClass.reset();
        mapClass.reset();
        consoleClass.reset();
        spriteClass.reset();
        blastClass.reset();
        shadowClass.reset();
        cloudClass.reset();
        soundClass.reset();
        TMRPoll.reset();
        TMRPollBatteries.reset();
        xinputClass.reset();
      },
      // 6.
      [&] {
        for (const char* name : SnapshotNames) DeleteState(StatePath(name));
      },
      // 7.
      [&] { platform::ExitProcess(0); },
  });
}

// Releases the device and sound resources in the unload's order; a missing object is skipped.
void frmMain::FreeObjects() {
  if (spriteClass) spriteClass->Free();
  if (mapClass) mapClass->Free();
  if (buttonClass) buttonClass->Free();
  if (blastClass) blastClass->Free();
  if (cloudClass) cloudClass->Free();
  if (itemclass) itemclass->Free();
  if (shadowClass) shadowClass->Free();
  render::ReleaseGraphics();
  if (soundClass) soundClass->Free();
  if (consoleClass) consoleClass->Free();
}

void frmMain::Form_MouseDown(int Button, int, int, int) {
  if (Button != platform::vbLeftButton) return;
  MouseLook = true;
  platform::POINT at;
  if (platform::GetCursorPos(&at)) LastCursor = at;
  core::DesktopMode = false;
  core::WorldActive = true;
}

void frmMain::Form_MouseUp(int Button, int, int, int) {
  switch (Button) {
    case platform::vbLeftButton:
      MouseLook = false;
      break;
    case platform::vbRightButton:
      core::RightClickPending = true;
      if (itemclass) itemclass->Fire();
      break;
    case platform::vbMiddleButton:
      if (buttonClass) buttonClass->Press();
      break;
    default:
      break;
  }
}

// The world draws every frame while it is active; paused, it shows its last frame again
// where another window uncovered it, without simulating or drawing anew.
void frmMain::Form_Paint() {
  if (!core::WorldActive && render::Device) render::Device->Present();
}

void frmMain::Form_DblClick() {
  if (itemclass) itemclass->Fire();
}

void frmMain::itemclass_OnTake(const std::string& sender, std::int32_t index) {
  if (consoleClass) consoleClass->Print(sender + " " + std::to_string(index));
}

void frmMain::buttonClass_OnPush(std::int32_t) {
  if (consoleClass) consoleClass->Print("Exit");
}

frmMain& MainForm() {
  if (!Instance()) Instance() = std::make_unique<frmMain>();
  return *Instance();
}

void DiscardMainForm() {
  Instance().reset();
}

}  // namespace app
