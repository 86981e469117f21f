// Main's command-line rule, the main form's load and unload sequences and its mouse events,
// on the fake desktop.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/clock.h"
#include "app/first_start.h"
#include "app/key_tables.h"
#include "app/modMain.h"
#include "app/player.h"
#include "app/snapshot.h"
#include "core/shared_state.h"
#include "fake_desktop.h"
#include "platform/paths.h"
#include "platform/windows.h"
#include "render/device_setup.h"
#include "support/console_lines.h"
#include "support/row_vector.h"
#include "timers/modTimer.h"
#include "world/modWorld.h"

namespace {

using platform::FormKind;

struct CommandCase {
  const char* name;
  const char* commandLine;
  bool relaunches;
  bool shows;
  std::vector<unsigned> exits;  // before the form's own unload
};

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, RelaunchesShowsOrEnds) {
  apptest::FakeDesktop desk;
  desk.process.commandLine = GetParam().commandLine;
  app::Main();
  if (GetParam().relaunches) {
    ASSERT_EQ(desk.shell.calls.size(), 1u);
    const auto& call = desk.shell.calls[0];
    EXPECT_EQ(call.operation, "runas");
    EXPECT_EQ(call.parameters, "runas");
    EXPECT_EQ(call.file, platform::AppPath() + "/tarvel");
    EXPECT_EQ(call.directory, "/home/user");
    EXPECT_EQ(call.showCmd, 1);
  } else {
    EXPECT_TRUE(desk.shell.calls.empty());
  }
  EXPECT_EQ(desk.process.exits, GetParam().exits);
  EXPECT_EQ(desk.forms.HandleOf(FormKind::Main) != 0, GetParam().shows);
  // Only a start that shows the world claims the display, before it lets go of held input.
  const std::vector<std::string> claimed = {"ClaimDisplay", "ReleaseHeldSimulatedInput"};
  EXPECT_EQ(desk.session.calls, GetParam().shows ? claimed : std::vector<std::string>{});
  if (GetParam().shows) {
    EXPECT_TRUE(desk.forms.OfKind(FormKind::Main)->shown);
    EXPECT_EQ(desk.forms.OfKind(FormKind::Splash), nullptr);  // gone by the end of the load
    EXPECT_EQ(desk.log.IndexOf("CreateForm splash"), 0);
    app::MainForm().Unload();
  } else {
    EXPECT_EQ(desk.log.IndexOf("CreateForm"), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(CommandCase{"Empty", "", true, false, {}},
                      CommandCase{"MixedCase", "RunAs", false, true, {}},
                      CommandCase{"ContainedInTheWord", "xrunas", false, true, {}},
                      CommandCase{"RunasAndMore", "runas more", false, false, {2}},
                      CommandCase{"Help", "--help", false, false, {0}},
                      CommandCase{"ShortHelp", "-h", false, false, {0}},
                      CommandCase{"HelpAndMore", "-h runas", false, false, {2}},
                      CommandCase{"Version", "--version", false, false, {0}},
                      CommandCase{"PrintSettings", "--print-settings", false, false, {0}},
                      CommandCase{"SecondPiece", "other runas", false, false, {2}},
                      CommandCase{"LeadingBlank", " runas", false, false, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A second start on a display that another world holds says so and ends with status 1 before
// it shows, writes or releases anything; so does a start that cannot claim the display at all
// (it would run unguarded).
TEST(Main, SecondStartOrAClaimThatFailsEndsWithStatusOne) {
  using Outcome = platform::DisplayClaim::Outcome;
  struct Case {
    platform::DisplayClaim claim;
    const char* says;
  } cases[] = {
      {{Outcome::Held, 4242, ""}, "tarvel: already running on this display (pid 4242)\n"},
      {{Outcome::Failed, 0, "/run/x-tarvel.lock is not a file of the user's"},
       "tarvel: cannot claim the display: /run/x-tarvel.lock is not a file of the user's\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    apptest::FakeDesktop desk;
    desk.process.commandLine = "runas";
    desk.session.claim = c.claim;
    testing::internal::CaptureStderr();
    app::Main();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
    EXPECT_EQ(desk.process.exits, std::vector<unsigned>{1});
    EXPECT_EQ(desk.session.calls, std::vector<std::string>{"ClaimDisplay"});
    EXPECT_EQ(desk.log.IndexOf("CreateForm"), -1);
    EXPECT_FALSE(std::filesystem::exists(desk.appDir.Path("Game0.sav")));
  }
}

// A relaunch that cannot replace the process (the executable gone, not executable) is a
// start-up failure: the reason on standard error, status 1, nothing shown.
TEST(Main, RelaunchThatCannotStartEndsWithStatusOneAndTheReason) {
  apptest::FakeDesktop desk;
  desk.process.commandLine = "";
  desk.shell.result = platform::SE_ERR_FNF;
  desk.shell.error = EACCES;
  testing::internal::CaptureStderr();
  app::Main();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tarvel: cannot start " + platform::AppPath() + "/tarvel again: Permission denied\n");
  EXPECT_EQ(desk.process.exits, std::vector<unsigned>{1});
  EXPECT_EQ(desk.log.IndexOf("CreateForm"), -1);
}

// Positions of log lines, which must all be present and in the given order.
void ExpectInOrder(const platform::fake::CallLog& log, const std::vector<std::string>& lines) {
  int last = -1;
  std::size_t from = 0;
  for (const auto& line : lines) {
    int found = -1;
    for (std::size_t i = from; i < log.Lines().size(); ++i) {
      if (log.Lines()[i].rfind(line, 0) == 0) {
        found = static_cast<int>(i);
        break;
      }
    }
    ASSERT_GT(found, last) << "missing or out of order: " << line;
    last = found;
    from = static_cast<std::size_t>(found) + 1;
  }
}

std::string Hex(platform::HWND h) {
  char b[24];
  std::snprintf(b, sizeof b, "%#lx", static_cast<unsigned long>(h));
  return b;
}

// The last value the device's sampler was given for the state, or -1.
double SamplerState(std::uint32_t sampler, std::uint32_t state) {
  double value = -1;
  for (const auto& c : dx9::trace::CallsNamed("dev_SetSamplerState"))
    if (c.args[1] == sampler && c.args[2] == state) value = c.args[3];
  return value;
}

// The main form's tests on the fake desktop (which unloads a form a test leaves loaded);
// Start runs the program as its relaunch does.
class MainForm : public ::testing::Test {
 protected:
  void Start() {
    desk.process.commandLine = "runas";
    app::Main();
  }
  apptest::FakeDesktop desk;
};

TEST_F(MainForm, LoadRunsItsStepsInOrder) {
  core::DesktopMode = true;
  core::WorldActive = false;
  core::SimulateInput = false;
  Start();
  const std::string main = Hex(desk.forms.HandleOf(FormKind::Main));
  ExpectInOrder(desk.log, {
                              "CreateForm splash",
                              "ShowForm splash",
                              "PaintForm splash",
                              "CreateForm main",
                              "SetWindowLongA " + main + " -20 0x8000000",
                              "MoveWindow " + main + " 0 0 1920 1048",
                              "SetTimer 1",      // TMRPoll
                              "SetTimer 10000",  // TMRPollBatteries
                              "DestroyForm splash",
                              "SetTimer 2000",  // tmrAutoRefreshIcons
                              "SetTimer 1",     // tmrWheel1
                              "SetTimer 1200",  // tmrWheel2
                              "ShowForm main",
                          });
  EXPECT_EQ(core::ScreenWidth, 1920);
  EXPECT_EQ(core::ScreenHeight, 1080);
  // The device is made for the main window with the measured back buffer; no frame is drawn
  // before the load has returned.
  const auto created = dx9::trace::CallsNamed("d3d_CreateDevice");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].args[1], static_cast<double>(desk.forms.HandleOf(FormKind::Main)));
  EXPECT_EQ(created[0].args[3], 1920);
  EXPECT_EQ(created[0].args[4], 1080);
  EXPECT_TRUE(dx9::trace::CallsNamed("dev_Present").empty());
  EXPECT_EQ(core::KeyForward, 87);
  EXPECT_EQ(core::KeyBack, 83);
  EXPECT_EQ(core::KeyLeft, 65);
  EXPECT_EQ(core::KeyRight, 68);
  // The picture samplers minify anisotropically up to 8 times; the shadow map's never does.
  for (std::uint32_t sampler : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(sampler);
    EXPECT_EQ(SamplerState(sampler, dx9::D3DSAMP_MINFILTER),
              sampler < 3 ? dx9::D3DTEXF_ANISOTROPIC : dx9::D3DTEXF_LINEAR);
    if (sampler < 3) {
      EXPECT_EQ(SamplerState(sampler, dx9::D3DSAMP_MAXANISOTROPY), 8);
    }
  }
  // The view spans 60 degrees from top to bottom: a point 30 degrees above the line of sight
  // lands on the picture's top edge.
  const dx9::Vec4 top =
      testsupport::Times({0, std::sin(0.5235988f), std::cos(0.5235988f), 1}, render::ProjMatrix);
  EXPECT_NEAR(top.y / top.w, 1.0f, 1e-5);
  EXPECT_EQ(core::MapPath, desk.appDir.Root() + "/3DEngine/Maps/Quits.map");
  // ResetInputState ran before the last step switched the world on.
  EXPECT_TRUE(app::MainForm().LThumbDead);
  EXPECT_FALSE(core::DesktopMode);
  EXPECT_TRUE(core::WorldActive);
  EXPECT_TRUE(core::SimulateInput);
}

TEST_F(MainForm, LoadGoesOnWhenEarlierStepsFail) {
  desk.monitors.monitors.clear();  // nothing to place the window on or to measure
  core::ScreenWidth = 640;
  Start();
  EXPECT_EQ(desk.log.IndexOf("MoveWindow"), -1);
  EXPECT_EQ(core::ScreenWidth, 640);
  ExpectInOrder(desk.log, {"SetTimer 1", "SetTimer 10000", "DestroyForm splash", "SetTimer 2000",
                           "ShowForm main"});
  EXPECT_TRUE(core::WorldActive);
}

TEST_F(MainForm, TheSnapshotsWrittenAtLoadHoldThePlayerAtTheStartPoint) {
  desk.appDir.Write("3DEngine/Maps/flat.raw", testsupport::HeightFile(0));
  desk.appDir.Write("3DEngine/Maps/geo.bin", testsupport::GeometryFile({}, {{100, 120, 0, 0}}));
  desk.appDir.Write("3DEngine/Maps/Quits.map", "hmap flat.raw\ngmap geo.bin\n");
  Start();
  for (const char* name : app::SnapshotNames) {
    SCOPED_TRACE(name);
    std::ifstream in(platform::WritablePath(name, platform::WriteArea::State), std::ios::binary);
    std::int32_t items = -1;
    in.read(reinterpret_cast<char*>(&items), 4);
    ASSERT_TRUE(in && items >= 0 && items < 1000);
    in.seekg(4 + 92 * items);  // each item's record is 92 bytes; the player's block follows
    float pos[3] = {};
    in.read(reinterpret_cast<char*>(pos), sizeof pos);
    ASSERT_TRUE(in);
    // The start point stands 4 above the terrain's floor there.
    EXPECT_EQ(pos[0], 100);
    EXPECT_EQ(pos[1], 4);
    EXPECT_EQ(pos[2], 120);
  }
}

TEST_F(MainForm, ALandingAndAStoppingBlockRaiseDustInTheClouds) {
  testsupport::SectorRecord block{0, 0, 8, 4, 1, 1, testsupport::Rectangle(20, 20, 30, 30)};
  desk.appDir.Write("3DEngine/Maps/flat.raw", testsupport::HeightFile(0));
  desk.appDir.Write("3DEngine/Maps/geo.bin",
                    testsupport::GeometryFile({block}, {{100, 120, 0, 0}}));
  desk.appDir.Write("3DEngine/Maps/Quits.map", "hmap flat.raw\ngmap geo.bin\n");
  Start();
  app::frmMain& form = app::MainForm();
  ASSERT_TRUE(form.cloudClass && form.buttonClass);
  const int before = form.cloudClass->Count();
  app::PlayerPos = {100, 6, 120};  // falling onto the terrain
  core::PlayerVel = {0, -0.2f, 0};
  app::Airborne = true;
  for (int i = 0; i < 20 && app::Airborne; ++i) app::MovePlayer();
  EXPECT_FALSE(app::Airborne);
  EXPECT_GT(form.cloudClass->Count(), before) << "the landing";
  const int landed = form.cloudClass->Count();
  world::DoorRecord door{};
  door.sector = 0;
  door.lowerLimit = -1;
  door.upperLimit = 0;
  door.speed = -0.5f;
  world::Doors.resize(2);
  world::Doors[1] = door;
  world::DoorCount = 1;
  for (int i = 0; i < 3; ++i) form.buttonClass->Update();
  EXPECT_GT(form.cloudClass->Count(), landed) << "the block that stopped";
}

TEST_F(MainForm, TheFirstStartShowsHowToPlayOnceTheBoxesStandForLongEnoughToRead) {
  const std::string mark = desk.appDir.Path("state/tarvel/hint-shown");
  std::filesystem::remove(mark);
  Start();
  const entities::clsConsole& console = *app::MainForm().consoleClass;
  // Not before the first icon check, 2 s on, which makes the boxes the hint speaks of.
  desk.loop.Advance(1900);
  EXPECT_EQ(console.MessageTimer(), 0) << "the hint showed before the boxes stood";
  EXPECT_FALSE(std::filesystem::exists(mark));
  desk.loop.Advance(200);
  EXPECT_FALSE(app::MainForm().HintPending);
  EXPECT_TRUE(std::filesystem::exists(mark));
  // It shows for 10 s from then (the frames since the check have counted down a little).
  EXPECT_GT(console.MessageTimer(), app::kFirstStartHintSteps - 100);
  EXPECT_LE(console.MessageTimer(), app::kFirstStartHintSteps);
  EXPECT_EQ(testsupport::ConsoleTextLines(console.MessagePixels()), 1) << "the hint fits a line";
  desk.loop.Advance(9000);
  EXPECT_GT(console.MessageTimer(), 0) << "gone after 9 s";
  // The next start says nothing.
  entities::clsConsole next;
  next.Init();
  app::ShowFirstStartHint(next);
  EXPECT_EQ(next.MessageTimer(), 0);
  next.Free();
}

TEST_F(MainForm, ClosingUnloadsStopsTimersDeletesSnapshotsAndExitsWithZero) {
  Start();
  const std::string game0 = platform::WritablePath("Game0.sav", platform::WriteArea::State);
  const std::string game1 = platform::WritablePath("Game1.sav", platform::WriteArea::State);
  ASSERT_TRUE(std::filesystem::exists(game0));  // the load's
  ASSERT_TRUE(std::filesystem::exists(game1));
  ASSERT_TRUE(desk.loop.HasTimers());
  desk.forms.OfKind(FormKind::Main)->events.Close();
  // Every timer is stopped: the frame poll, the battery poll, the form's own timers and the
  // gamepad's poll.
  EXPECT_FALSE(desk.loop.HasTimers());
  EXPECT_EQ(timers::RunningCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(game0));
  EXPECT_FALSE(std::filesystem::exists(game1));
  EXPECT_EQ(desk.process.exits, std::vector<unsigned>{0});
  // No tick reaches the form after the unload.
  desk.loop.Advance(50);
  EXPECT_EQ(desk.process.exits.size(), 1u);
}

int Count(const char* name) {
  return static_cast<int>(dx9::trace::CallsNamed(name).size());
}

TEST_F(MainForm, ALostDeviceDrawsNothingUntilItCanBeResetThenResetsAndDraws) {
  Start();
  ASSERT_NE(render::Device, nullptr);
  desk.loop.Advance(20);
  const int presents = Count("dev_Present");
  EXPECT_GT(presents, 0);
  dx9::SimulateDeviceLoss();  // lost once, then "not reset" until a reset
  app::MainForm().TMRPoll_Timer();
  EXPECT_EQ(Count("dev_Present"), presents);
  EXPECT_EQ(Count("dev_Reset"), 0);
  app::PadKeyState.Set(87, true);
  core::WorldActive = true;
  app::MainForm().TMRPoll_Timer();
  EXPECT_EQ(Count("dev_Reset"), 1);
  EXPECT_EQ(Count("dev_Present"), presents + 1);
  EXPECT_FALSE(app::PadKeyState[87]);
}

TEST_F(MainForm, FramesComeAtMostEveryTenMilliseconds) {
  Start();
  ASSERT_NE(render::Device, nullptr);
  desk.loop.Advance(1);
  const int first = Count("dev_Present");
  desk.loop.Advance(100);  // TMRPoll's 1 ms asks for a hundred ticks
  EXPECT_EQ(Count("dev_Present") - first, 10);
}

TEST_F(MainForm, PresentsWaitForTheRetrace) {
  Start();
  auto created = dx9::trace::CallsNamed("d3d_CreateDevice");
  ASSERT_FALSE(created.empty());
  const std::vector<double>& a = created.back().args;  // d3d, window, flags, 14 fields, device
  EXPECT_EQ(a[a.size() - 2], dx9::D3DPRESENT_INTERVAL_ONE);
}

TEST_F(MainForm, AHiddenWindowSimulatesButDrawsNothingUntilPartOfItShows) {
  Start();
  ASSERT_NE(render::Device, nullptr);
  desk.loop.Advance(20);
  const int presents = Count("dev_Present");
  const double simTime = app::SimTime;
  desk.forms.OfKind(platform::FormKind::Main)->hidden = true;
  desk.loop.Advance(100);
  EXPECT_EQ(Count("dev_Present"), presents);
  EXPECT_GT(app::SimTime, simTime) << "the world goes on";
  desk.forms.OfKind(platform::FormKind::Main)->hidden = false;
  desk.loop.Advance(10);
  EXPECT_EQ(Count("dev_Present"), presents + 1) << "the next frame draws";
}

TEST_F(MainForm, LeftPressLooksAndReactivatesTheWorld) {
  app::frmMain form;
  core::DesktopMode = true;
  core::WorldActive = false;
  desk.pointer.position = {300, 200};
  form.Form_MouseDown(platform::vbRightButton, 0, 0, 0);
  EXPECT_FALSE(form.MouseLook);
  EXPECT_TRUE(core::DesktopMode);
  form.Form_MouseDown(platform::vbLeftButton, 0, 0, 0);
  EXPECT_TRUE(form.MouseLook);
  EXPECT_EQ(form.LastCursor, (platform::POINT{300, 200}));
  EXPECT_FALSE(core::DesktopMode);
  EXPECT_TRUE(core::WorldActive);
  // An unreadable pointer leaves the last position as it was.
  desk.pointer.readable = false;
  desk.pointer.position = {1, 1};
  form.Form_MouseDown(platform::vbLeftButton, 0, 0, 0);
  EXPECT_EQ(form.LastCursor, (platform::POINT{300, 200}));
  form.Form_MouseUp(platform::vbLeftButton, 0, 0, 0);
  EXPECT_FALSE(form.MouseLook);
  core::RightClickPending = false;
  form.Form_MouseUp(platform::vbMiddleButton, 0, 0, 0);
  EXPECT_FALSE(core::RightClickPending);
  form.Form_MouseUp(platform::vbRightButton, 0, 0, 0);
  EXPECT_TRUE(core::RightClickPending);
}

}  // namespace
