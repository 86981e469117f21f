// The settings file on real files: good values are taken, each bad value or unknown key gives
// one warning naming file, line and key while the default serves, a file that is no key file
// is reported once and ignored, the printed settings read back the same, and the manual
// names every key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/settings.h"

namespace {

using app::ReadSettings;
using app::Settings;
using namespace std::string_literals;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvel-settings-XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/tarvel.conf";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

  std::string dir, path;
};

TEST_F(SettingsFile, NoFileGivesTheFixedFiguresWithoutAWord) {
  const app::SettingsRead read = ReadSettings(path);
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_EQ(read.values, Settings{});
  Write("# only a comment\n\n[Look]\n");
  EXPECT_TRUE(ReadSettings(path).warnings.empty());
  EXPECT_EQ(ReadSettings(path).values, Settings{});
}

TEST_F(SettingsFile, GoodValuesAreTakenWhateverTheCaseOfNamesAndTheBlanks) {
  Write(
      "[Look]\nMouseSensitivity = 2.5\nInvertMouseY=TRUE\nStickTurnSpeed=0.5\nInvertStickY=true\n"
      "[Walk]\nForward=up\nBack=Down\nLeft=left\nRight=RIGHT\n"
      "[Gamepad]\nDeadZone=0.25\nPointerSpeed=30\nPointerCurve=Quadratic\n"
      "TriggerAcceleration=4\nScrollSpeed=1\n"
      "[Graphics]\nShadowMapSize=OFF\nFrameRateCap=30\nVSync=false\n");
  const app::SettingsRead read = ReadSettings(path);
  EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
  const Settings& s = read.values;
  EXPECT_EQ(s.MouseSensitivity, 2.5);
  EXPECT_EQ(s.InvertMouseY, 1);
  EXPECT_EQ(s.StickTurnSpeed, 0.5);
  EXPECT_EQ(s.InvertStickY, 1);
  EXPECT_EQ(s.Forward, 38);
  EXPECT_EQ(s.Back, 40);
  EXPECT_EQ(s.Left, 37);
  EXPECT_EQ(s.Right, 39);
  EXPECT_EQ(s.DeadZone, 0.25);
  EXPECT_EQ(s.PointerSpeed, 30);
  EXPECT_EQ(s.PointerCurve, 2);
  EXPECT_EQ(s.TriggerAcceleration, 4);
  EXPECT_EQ(s.ScrollSpeed, 1);
  EXPECT_EQ(s.ShadowMapSize, 0);
  EXPECT_EQ(s.FrameRateCap, 30);
  EXPECT_EQ(s.VSync, 0);
}

TEST_F(SettingsFile, EachBadValueOrUnknownKeyWarnsOnceWithLineAndKeyAndTheDefaultServes) {
  struct Case {
    const char* text;  // the bad line is the third
    const char* key;
  };
  const Case cases[] = {
      {"[Look]\n# sensitivity\nMouseSensitivity=abc\n", "MouseSensitivity"},
      {"[Look]\n\nMouseSensitivity=0.05\n", "MouseSensitivity"},   // below the range
      {"[Look]\n\nMouseSensitivity=11\n", "MouseSensitivity"},     // above it
      {"[Look]\n\nMouseSensitivity=1e400\n", "MouseSensitivity"},  // no double
      {"[Look]\n\nStickTurnSpeed=nan\n", "StickTurnSpeed"},
      {"[Look]\n\nStickTurnSpeed=inf\n", "StickTurnSpeed"},
      {"[Look]\n\nStickTurnSpeed=\n", "StickTurnSpeed"},
      {"[Look]\n\nStickTurnSpeed=1.5x\n", "StickTurnSpeed"},
      {"[Look]\n\nInvertMouseY=yes\n", "InvertMouseY"},
      {"[Walk]\n\nForward=Escape\n", "Forward"},
      {"[Walk]\n\nForward=WW\n", "Forward"},
      {"[Gamepad]\n\nDeadZone=-0.1\n", "DeadZone"},
      {"[Gamepad]\n\nPointerSpeed=0x10\n", "PointerSpeed"},
      {"[Gamepad]\n\nPointerCurve=square\n", "PointerCurve"},
      {"[Gamepad]\n\nScrollSpeed=99999999999999999999\n", "ScrollSpeed"},
      {"[Graphics]\n\nShadowMapSize=512\n", "ShadowMapSize"},
      {"[Graphics]\n\nShadowMapSize=4294967296\n", "ShadowMapSize"},
      {"[Graphics]\n\nFrameRateCap=-1\n", "FrameRateCap"},
      {"[Look]\n\nSpeed=3\n", "Speed"},      // unknown key
      {"[Sound]\n\nVolume=3\n", "Volume"},   // unknown group
      {"[Walk]\n\nforward=W\n", "forward"},  // keys are case-sensitive
      {"[Look]\n\nMouseSensitivity[de]=2\n", "MouseSensitivity[de]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write(c.text);
    const app::SettingsRead read = ReadSettings(path);
    ASSERT_EQ(read.warnings.size(), 1u);
    const std::string& w = read.warnings[0];
    EXPECT_NE(w.find(path + ":3:"), std::string::npos) << w;
    EXPECT_NE(w.find(std::string("] ") + c.key + ":"), std::string::npos) << w;
    EXPECT_EQ(read.values, Settings{});
  }
}

TEST_F(SettingsFile, GoodKeysBesideABadOneKeepTheirValues) {
  Write("[Look]\nMouseSensitivity=3\nMouseSensitivity=bad\n[Gamepad]\nDeadZone=0.3\n");
  const app::SettingsRead read = ReadSettings(path);
  ASSERT_EQ(read.warnings.size(), 1u);
  // A key written twice counts at its last line, as GLib keeps the last value.
  EXPECT_NE(read.warnings[0].find(":3: [Look] MouseSensitivity:"), std::string::npos);
  EXPECT_EQ(read.values.MouseSensitivity, 1);
  EXPECT_EQ(read.values.DeadZone, 0.3);
}

TEST_F(SettingsFile, TwoDirectionsOnOneKeyGiveTheUsualWalkingKeys) {
  Write("[Walk]\nForward=Up\nBack=S\nLeft=Up\n");
  const app::SettingsRead read = ReadSettings(path);
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_NE(read.warnings[0].find(":4: [Walk] Left:"), std::string::npos) << read.warnings[0];
  EXPECT_EQ(read.values, Settings{});
}

TEST_F(SettingsFile, AFileThatIsNoKeyFileIsReportedOnceAndIgnored) {
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"text that is no key file", [&] { Write("MouseSensitivity=2\n"); }},
      {"binary bytes", [&] { Write("[Look]\nMouse\0\xff\xfe=2\n"s); }},
      {"more than 64 KiB",
       [&] { Write("[Look]\nMouseSensitivity=2\n" + std::string(64 * 1024, '#') + "\n"); }},
      {"a folder", [&] { std::filesystem::create_directory(path); }},
      // A FIFO with no writer: opening it must not wait for one.
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path);
    c.make();
    const app::SettingsRead read = ReadSettings(path);
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0].find("tarvel: " + path + ": not a settings file ("), 0u)
        << read.warnings[0];
    EXPECT_EQ(read.values, Settings{});
  }
}

TEST_F(SettingsFile, PrintedSettingsReadBackTheSame) {
  Settings s;
  s.MouseSensitivity = 0.35;
  s.InvertStickY = 1;
  s.Forward = 38;
  s.Left = '7';
  s.DeadZone = 0.2;
  s.PointerCurve = 3;
  s.ShadowMapSize = 1024;
  s.FrameRateCap = 59.94;
  s.VSync = 0;
  std::ostringstream printed;
  app::PrintSettings(s, printed);
  Write(printed.str());
  const app::SettingsRead read = ReadSettings(path);
  EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
  EXPECT_EQ(read.values, s) << printed.str();
}

TEST(SettingsManual, NamesEveryKeyUnderItsGroup) {
  std::ifstream in(TARVEL_SOURCE_DIR "/assets/tarvel.6");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::string manual = text.str();
  for (const std::string& entry : app::SettingsKeys()) {
    const std::string group = entry.substr(0, entry.find(' '));
    const std::string key = entry.substr(entry.find(' ') + 1);
    const std::size_t at = manual.find("[" + group + "]");
    ASSERT_NE(at, std::string::npos) << group;
    EXPECT_NE(manual.find(".B " + key + "\n", at), std::string::npos) << key;
  }
}

}  // namespace
