// Start-up seen from outside when it cannot go on, and the command line: each case ends with
// its status and prints the line that names the cause; none starts the wallpaper program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "support/process.h"
#include "support/world_files.h"
#include "support/world_home.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A display number with no server behind it.
std::string UnusedDisplay() {
  int n = 60000;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  return ":" + std::to_string(n);
}

struct Outcome {
  std::optional<int> status;
  std::string out, err;
};

class StartFailure : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { x = new testsupport::XServer(false, 640, 480); }
  static void TearDownTestSuite() {
    delete x;
    x = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(x->Ok());
    install.CopyProgram();
    fs::create_directories(app + "/3DEngine/Maps");
    // A wallpaper program that leaves a mark when it runs.
    std::ofstream(app + "/TarvelWallpaper") << "#!/bin/sh\ntouch \"$0.ran\"\n";
    fs::permissions(app + "/TarvelWallpaper", fs::perms::owner_all);
  }

  Outcome Run(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    std::vector<std::string> all = install.Environment();
    all.push_back("DISPLAY=" + x->Display());
    all.insert(all.end(), env.begin(), env.end());
    std::vector<std::string> argv{app + "/tarvel"};
    argv.insert(argv.end(), args.begin(), args.end());
    Outcome o;
    {
      testsupport::Process program(argv, all, root + "/err", root + "/out");
      o.status = program.Wait(2 * testsupport::kStateMs);
    }
    o.out = ReadAll(root + "/out");
    o.err = ReadAll(root + "/err");
    return o;
  }

  // Status 1 with the line "tarvel: <cause>" on standard error, and no wallpaper program.
  void ExpectFailure(const Outcome& o, const std::string& cause) {
    EXPECT_EQ(o.status, std::optional<int>(1));
    EXPECT_THAT(o.err, HasSubstr("tarvel: " + cause + "\n"));
    EXPECT_FALSE(fs::exists(app + "/TarvelWallpaper.ran"));
  }

  void WriteMap(const std::string& text) {
    std::ofstream(app + "/3DEngine/Maps/Quits.map") << text;
  }

  static testsupport::XServer* x;
  const testsupport::Home install{"e2e-fail"};
  const std::string &root = install.root, &app = install.app;
};

testsupport::XServer* StartFailure::x = nullptr;

TEST_F(StartFailure, HelpAndVersionPrintOnStandardOutputOtherArgumentsAreAUsageError) {
  for (const char* help : {"--help", "-h"}) {
    Outcome o = Run({help});
    EXPECT_EQ(o.status, std::optional<int>(0)) << help;
    EXPECT_THAT(o.out, HasSubstr("Usage: tarvel [runas]")) << help;
    EXPECT_THAT(o.out, HasSubstr("XDG_DESKTOP_DIR")) << help;
    EXPECT_EQ(o.err, "") << help;
  }
  Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, std::optional<int>(0));
  EXPECT_THAT(version.out, MatchesRegex("tarvel [0-9]+\\.[0-9]+\\.[0-9]+\n"));

  // A usage error names what was wrong first, then shows the usage's first lines.
  struct Case {
    std::vector<std::string> args;
    std::string first;
  };
  const Case cases[] = {
      {{"--bogus"}, "tarvel: unknown option --bogus\n"},
      {{"--helpme"}, "tarvel: unknown option --helpme\n"},
      {{"other", "runas"}, "tarvel: unknown argument other\n"},
      {{"runas", "extra"}, "tarvel: unexpected argument extra\n"},
      {{"--version", "now"}, "tarvel: unexpected argument now\n"},
  };
  for (const Case& c : cases) {
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, std::optional<int>(2)) << c.first;
    EXPECT_EQ(o.out, "") << c.first;
    EXPECT_EQ(o.err.substr(0, c.first.size()), c.first) << o.err;
    EXPECT_THAT(o.err, HasSubstr("Usage: tarvel [runas]")) << c.first;
  }
}

TEST_F(StartFailure, PrintSettingsPrintsTheSettingsInForceAndWarnsAboutTheFile) {
  fs::create_directories(root + "/home/config/tarvel");
  std::ofstream(root + "/home/config/tarvel/tarvel.conf")
      << "[Look]\nMouseSensitivity=fast\n[Walk]\nForward=Up\n";
  Outcome o = Run({"--print-settings"});
  EXPECT_EQ(o.status, std::optional<int>(0));
  EXPECT_THAT(o.out, HasSubstr("\n[Look]\n"));
  EXPECT_THAT(o.out, HasSubstr("\nMouseSensitivity=1\n"));
  EXPECT_THAT(o.out, HasSubstr("\nForward=Up\n"));
  EXPECT_THAT(o.err, HasSubstr("tarvel.conf:2: [Look] MouseSensitivity: \"fast\" is not"));
}

TEST_F(StartFailure, NoXDisplayIsNamed) {
  ExpectFailure(Run({"runas"}, {"DISPLAY="}), "cannot open the X display (DISPLAY is not set)");
  const std::string unused = UnusedDisplay();
  ExpectFailure(Run({"runas"}, {"DISPLAY=" + unused}),
                "cannot open the X display \"" + unused + "\"");
  ExpectFailure(Run({"runas"}, {"DISPLAY=" + unused, "WAYLAND_DISPLAY=wayland-test"}),
                "cannot open the X display \"" + unused + "\"; this program needs X11 or XWayland");
}

TEST_F(StartFailure, DataFolderThatCannotBeReadIsNamed) {
  fs::remove_all(app + "/3DEngine");
  ExpectFailure(Run({"runas"}),
                "cannot read the data folder " + app + "/3DEngine: No such file or directory");
  std::ofstream(app + "/3DEngine") << "not a folder";
  ExpectFailure(Run({"runas"}),
                "cannot read the data folder " + app + "/3DEngine: Not a directory");
}

TEST_F(StartFailure, MapThatCannotBeReadIsNamed) {
  const std::string map = app + "/3DEngine/Maps/Quits.map";
  ExpectFailure(Run({"runas"}), "cannot read " + map + ": No such file or directory");
  fs::create_directories(map);
  ExpectFailure(Run({"runas"}), "cannot read " + map + ": Is a directory");
  // A FIFO would hold the start for good if it were opened to be read.
  fs::remove(map);
  ASSERT_EQ(mkfifo(map.c_str(), 0600), 0);
  ExpectFailure(Run({"runas"}), "cannot read " + map + ": not a regular file");
}

TEST_F(StartFailure, NoSoundDeviceIsOneLine) {
  // A sound device that cannot open, and a map with nothing to stand on to end the run.
  WriteMap("sunpos 1 2 3\n");
  Outcome o = Run({"runas"}, {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:97,0"});
  EXPECT_EQ(o.status, std::optional<int>(1));
  EXPECT_THAT(o.err, HasSubstr("tarvel: no sound device; running silently\n"));
  EXPECT_THAT(o.err, Not(HasSubstr("ALSA lib")));
}

TEST_F(StartFailure, MapThatGivesNoGroundIsNamed) {
  const std::string map = app + "/3DEngine/Maps/Quits.map";
  WriteMap("sunpos 1 2 3\nskytexup sky.png\n");
  ExpectFailure(
      Run({"runas"}),
      "the map " + map + " gives no ground to stand on (it names no terrain and no blocks)");
  WriteMap("hmap gone.raw\n");
  ExpectFailure(Run({"runas"}), "the map " + map + " gives no ground to stand on: cannot read " +
                                    app + "/3DEngine/Maps/gone.raw: No such file or directory");
}

}  // namespace
