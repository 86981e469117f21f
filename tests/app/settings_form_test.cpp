// The main form with a settings file on the fake desktop: the file's values are in force from
// the load (the device, the shadow map, the frame cap), and a save applies within a second, the
// graphics values through a reset of the device then.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/key_tables.h"
#include "app/modMain.h"
#include "app/player.h"
#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "entities/clsShadow.h"
#include "fake_desktop.h"
#include "input/clsXInput.h"
#include "input/modInputSimulation.h"
#include "render/device_setup.h"

namespace {

int Count(const char* name) {
  return static_cast<int>(dx9::trace::CallsNamed(name).size());
}

// The sides of the shadow maps made so far (the depth textures).
std::vector<int> ShadowSides() {
  std::vector<int> sides;
  for (const auto& c : dx9::trace::CallsNamed("dev_CreateTexture"))
    if (c.args[4] == dx9::D3DUSAGE_DEPTHSTENCIL) sides.push_back(static_cast<int>(c.args[1]));
  return sides;
}

// The presentation interval of the last device creation or reset.
double Interval(const char* call) {
  const auto calls = dx9::trace::CallsNamed(call);
  if (calls.empty()) return -1;
  const auto& a = calls.back().args;
  return a[a.size() - (std::string(call) == "d3d_CreateDevice" ? 2 : 1)];
}

std::pair<int, int> ShadowAndScreenDraws();

class SettingsInForm : public ::testing::Test {
 protected:
  void Save(const std::string& text) {
    std::filesystem::create_directories(desk.appDir.Path("config/tarvel"));
    std::ofstream(desk.appDir.Path("config/tarvel/tarvel.conf")) << text;
  }
  // Saves text as an editor does (a new file in place of the old) and lets the 1 s check see
  // it; what the program printed meanwhile.
  std::string SaveAndWait(const std::string& text) {
    const std::string path = desk.appDir.Path("config/tarvel/tarvel.conf");
    std::filesystem::create_directories(desk.appDir.Path("config/tarvel"));
    std::ofstream(path + ".new", std::ios::binary) << text;
    std::filesystem::rename(path + ".new", path);
    testing::internal::CaptureStderr();
    desk.loop.Advance(1000);
    return testing::internal::GetCapturedStderr();
  }
  // The world the build ships in place of the empty one, so that there are shadow casters.
  void UseShippedWorld() {
    std::filesystem::remove_all(desk.appDir.Path("3DEngine"));
    std::filesystem::create_directory_symlink(TARVEL_BIN_DIR "/3DEngine",
                                              desk.appDir.Path("3DEngine"));
  }
  // How far a drag with the left button, 100 pixels right and 100 down, turns the view:
  // the change of heading and of pitch, in radians.
  std::pair<float, float> TurnOfADrag() {
    platform::FormEvents& events = desk.forms.OfKind(platform::FormKind::Main)->events;
    desk.pointer.position = {500, 500};
    events.MouseDown(platform::vbLeftButton, 0, 500, 500);
    app::Yaw = 3;  // away from the wrap at 0
    app::Pitch = 0;
    desk.pointer.position = {600, 600};
    desk.loop.Advance(20);
    events.MouseUp(platform::vbLeftButton, 0, 600, 600);
    return {app::Yaw - 3, app::Pitch};
  }
  apptest::FakeDesktop desk;
};

TEST_F(SettingsInForm, WithoutAFileTheLoadKeepsTheFixedFigures) {
  desk.process.commandLine = "runas";
  app::Main();
  EXPECT_EQ(ShadowSides(), std::vector<int>{4096});
  EXPECT_EQ(Interval("d3d_CreateDevice"), dx9::D3DPRESENT_INTERVAL_ONE);
  // A drag to the right turns the view left, a drag down tilts it up: 0.06 for 100 pixels.
  const auto [yaw, pitch] = TurnOfADrag();
  EXPECT_NEAR(yaw, -0.06f, 1e-5);
  EXPECT_NEAR(pitch, -0.06f, 1e-5);
  EXPECT_EQ(input::DeadZone, 0.15);
  EXPECT_EQ(core::KeyForward, 87);
}

TEST_F(SettingsInForm, TheFileRulesFromTheLoadAndASaveAppliesWithinASecond) {
  Save("[Graphics]\nShadowMapSize=1024\nVSync=false\nFrameRateCap=50\n[Gamepad]\nDeadZone=0.3\n");
  desk.process.commandLine = "runas";
  app::Main();
  ASSERT_NE(render::Device, nullptr);
  EXPECT_EQ(ShadowSides(), std::vector<int>{1024});
  EXPECT_EQ(Interval("d3d_CreateDevice"), dx9::D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(input::DeadZone, 0.3);
  desk.loop.Advance(10);
  int presents = Count("dev_Present");
  desk.loop.Advance(1000);  // a hundred ticks, half of them drawn
  EXPECT_NEAR(Count("dev_Present") - presents, 50, 1);

  // Walking forward on W when the save makes Up the forward key: W's hold is let go.
  app::KeyState.Set(87, true);
  Save(
      "[Look]\nMouseSensitivity=2\nInvertMouseY=true\n[Walk]\nForward=Up\n"
      "[Graphics]\nShadowMapSize=2048\n");
  desk.loop.Advance(1000);
  // Twice as far, and the same drag down tilts the view down.
  const auto [yaw, pitch] = TurnOfADrag();
  EXPECT_NEAR(yaw, -0.12f, 1e-5);
  EXPECT_NEAR(pitch, 0.12f, 1e-5);
  EXPECT_EQ(core::KeyForward, 38);
  EXPECT_FALSE(app::KeyState[87]);
  EXPECT_EQ(input::DeadZone, 0.15) << "a key no longer in the file has its default again";
  presents = Count("dev_Present");
  desk.loop.Advance(100);
  EXPECT_EQ(Count("dev_Present") - presents, 10) << "no cap any more";

  // The graphics values changed (the shadow map's size, and vsync back to its default): the
  // device was reset with them at once.
  ASSERT_EQ(Count("dev_Reset"), 1);
  EXPECT_EQ(ShadowSides(), (std::vector<int>{1024, 2048}));
  EXPECT_EQ(Interval("dev_Reset"), dx9::D3DPRESENT_INTERVAL_ONE);
  // A save that changes nothing in the device leaves it alone; shadows turned off while
  // running leave the shadow map undrawn from then on.
  SaveAndWait("[Look]\nMouseSensitivity=3\n[Graphics]\nShadowMapSize=2048\n");
  EXPECT_EQ(Count("dev_Reset"), 1);
  const std::string printed = SaveAndWait("[Graphics]\nShadowMapSize=off\n");
  EXPECT_NE(printed.find(": settings applied\n"), std::string::npos) << printed;
  ASSERT_EQ(Count("dev_Reset"), 2);
  EXPECT_EQ(ShadowSides(), (std::vector<int>{1024, 2048, 1}));
  const int screenBefore = ShadowAndScreenDraws().second;
  desk.loop.Advance(100);
  const auto [shadow, screen] = ShadowAndScreenDraws();
  EXPECT_EQ(shadow, 0) << "the shadows stay";
  EXPECT_GT(screen, screenBefore);
}

// Every key at its minimum, at its maximum and at one bad value, saved alone while the world
// runs, lands where the program uses it (a bad value: the key's default), and the save is
// confirmed. Before each, a file of no keys brings the defaults back, so that no case rides on
// a change an earlier one made.
TEST_F(SettingsInForm, EachKeyAtItsBoundsAndABadValueLandsWhereTheProgramUsesIt) {
  desk.process.commandLine = "runas";
  testing::internal::CaptureStderr();
  app::Main();
  const std::string atLoad = testing::internal::GetCapturedStderr();
  ASSERT_NE(render::Device, nullptr);
  EXPECT_EQ(atLoad.find("settings"), std::string::npos) << "a start without a file: " << atLoad;
  app::frmMain& form = app::MainForm();
  const double k = 0.0006;  // radians per pixel at sensitivity 1
  struct Value {
    const char* text;
    double landed;
  };
  struct Key {
    const char* group;
    const char* key;
    std::vector<Value> values;  // the minimum, the maximum, a bad value (the default lands)
    std::function<double()> landed;
  };
  const Key keys[] = {
      {"Look",
       "MouseSensitivity",
       {{"0.1", 0.1 * k}, {"10", 10 * k}, {"10.01", k}},
       [&] { return form.MouseSensX; }},
      {"Look",
       "InvertMouseY",
       {{"false", k}, {"true", -k}, {"1", k}},
       [&] { return form.MouseSensY; }},
      {"Look",
       "StickTurnSpeed",
       {{"0.1", 0.1}, {"10", 10}, {"0", 1}},
       [&] { return form.StickSensX; }},
      {"Look",
       "InvertStickY",
       {{"false", 1}, {"true", -1}, {"on", 1}},
       [&] { return form.StickSensY; }},
      {"Walk", "Forward", {{"Z", 'Z'}, {"Up", 38}, {"Esc", 'W'}}, [] { return core::KeyForward; }},
      {"Walk", "Back", {{"0", '0'}, {"Down", 40}, {"SS", 'S'}}, [] { return core::KeyBack; }},
      {"Walk", "Left", {{"1", '1'}, {"Left", 37}, {"", 'A'}}, [] { return core::KeyLeft; }},
      {"Walk", "Right", {{"9", '9'}, {"Right", 39}, {"-", 'D'}}, [] { return core::KeyRight; }},
      {"Gamepad",
       "DeadZone",
       {{"0", 0}, {"0.9", 0.9}, {"0.91", 0.15}},
       [] { return input::DeadZone; }},
      {"Gamepad",
       "PointerSpeed",
       {{"1", 1}, {"100", 100}, {"0.5", 12}},
       [&] { return form.PointerSpeed; }},
      {"Gamepad",
       "PointerCurve",
       {{"linear", 1}, {"cubic", 3}, {"4", 1}},
       [&] { return form.PointerCurve; }},
      {"Gamepad",
       "TriggerAcceleration",
       {{"1", 1}, {"16", 16}, {"16.5", 8}},
       [&] { return form.TriggerAcceleration; }},
      {"Gamepad",
       "ScrollSpeed",
       {{"0.05", 0.05}, {"3", 3}, {"0.04", 0.3}},
       [] { return input::ScrollSpeed; }},
      {"Graphics",
       "ShadowMapSize",
       {{"off", 0}, {"4096", 4096}, {"512", 4096}},
       [] { return render::ShadowMapSize; }},
      {"Graphics",
       "FrameRateCap",
       {{"0", 0}, {"1000", 1000}, {"1001", 0}},
       [&] { return form.FrameRateCap; }},
      {"Graphics",
       "VSync",
       {{"false", 0}, {"true", 1}, {"2", 1}},
       [] { return render::VSyncOn ? 1 : 0; }},
  };
  for (const Key& key : keys) {
    for (const Value& value : key.values) {
      const std::string line = std::string(key.key) + "=" + value.text;
      SCOPED_TRACE(line);
      SaveAndWait("# the defaults\n");
      const std::string printed = SaveAndWait("[" + std::string(key.group) + "]\n" + line + "\n");
      EXPECT_NEAR(key.landed(), value.landed, 1e-6 * std::max(1.0, std::abs(value.landed)));
      EXPECT_NE(printed.find(": settings applied\n"), std::string::npos) << printed;
    }
  }

  // Two directions on one key: the usual four serve, whichever two they are.
  for (const char* walk : {"Forward=W\nRight=W\n", "Back=Q\nLeft=Q\n", "Right=W\n"}) {
    SCOPED_TRACE(walk);
    SaveAndWait("[Walk]\nForward=Up\nBack=Down\nLeft=Left\nRight=Right\n");
    ASSERT_EQ(core::KeyForward, 38);
    SaveAndWait(std::string("[Walk]\n") + walk);
    EXPECT_EQ(std::string({char(core::KeyForward), char(core::KeyLeft), char(core::KeyBack),
                           char(core::KeyRight)}),
              "WASD");
  }

  // A file that is no settings file says so and is not confirmed; a removed one is.
  std::string printed = SaveAndWait("MouseSensitivity=2\n");
  EXPECT_NE(printed.find(": not a settings file ("), std::string::npos) << printed;
  EXPECT_EQ(printed.find("settings applied"), std::string::npos) << printed;
  std::filesystem::remove(desk.appDir.Path("config/tarvel/tarvel.conf"));
  testing::internal::CaptureStderr();
  desk.loop.Advance(1000);
  printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find(": removed; the default settings serve\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("settings applied"), std::string::npos) << printed;
}

// The draws of the first frames made into the shadow map and into the screen.
std::pair<int, int> ShadowAndScreenDraws() {
  dx9::Handle texture = 0, surface = 0;
  for (const auto& c : dx9::trace::CallsNamed("dev_CreateTexture"))
    if (c.args[4] == dx9::D3DUSAGE_DEPTHSTENCIL) texture = static_cast<dx9::Handle>(c.args.back());
  for (const auto& c : dx9::trace::CallsNamed("tex_GetSurfaceLevel"))
    if (c.args[0] == texture) surface = static_cast<dx9::Handle>(c.args.back());
  std::pair<int, int> draws{0, 0};
  for (const auto& c : dx9::trace::Calls())
    if (c.name.rfind("dev_Draw", 0) == 0)
      ++(surface != 0 && c.bound.depthStencil == surface ? draws.first : draws.second);
  return draws;
}

TEST_F(SettingsInForm, ShadowsOffLeaveTheOneTexelShadowMapUndrawn) {
  UseShippedWorld();
  Save("[Graphics]\nShadowMapSize=off\n");
  desk.process.commandLine = "runas";
  app::Main();
  ASSERT_NE(render::Device, nullptr);
  desk.loop.Advance(30);
  EXPECT_EQ(ShadowSides(), std::vector<int>{1});
  const auto [shadow, screen] = ShadowAndScreenDraws();
  EXPECT_EQ(shadow, 0);
  EXPECT_GT(screen, 0);
}

TEST_F(SettingsInForm, ShadowsOnDrawTheCastersIntoTheShadowMap) {
  UseShippedWorld();
  desk.process.commandLine = "runas";
  app::Main();
  ASSERT_NE(render::Device, nullptr);
  desk.loop.Advance(30);
  const auto [shadow, screen] = ShadowAndScreenDraws();
  EXPECT_GT(shadow, 0);
  EXPECT_GT(screen, 0);
}

}  // namespace
