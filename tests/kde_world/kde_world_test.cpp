// The whole program in a KDE Plasma session (KWin on a virtual output, its screenshots and a
// mouse and keyboard through KWin's own interfaces), started as the session's menu starts it:
// the world draws sky above ground, holding W and a wheel notch walk once a click gave it the
// keyboard, a double click at a box launches that desktop entry, the right button's shot
// opens the real context menu over the world, and the exit button ends the world with status
// 0.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/kwin_session.h"
#include "support/process.h"
#include "support/read_all.h"
#include "support/world_files.h"
#include "support/world_home.h"
#include "support/world_on_screen.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kStateMs;
using testsupport::ReadAll;
using testsupport::ScreenPicture;
using testsupport::WaitForChange;
using testsupport::WaitForWorld;

constexpr int kWidth = 1024, kHeight = 768;

// A program folder and a home of its own, with the real context menu beside the program;
// removed at the end.
struct Install : testsupport::Home {
  Install() : Home("kde") {
    CopyProgram();
    NotFirstStart();
    fs::copy_file(TARVEL_BIN_DIR "/TarvelContextMenu", app + "/TarvelContextMenu");
  }
  // What the program gets: a client of the session, in this home, that says when it first
  // presented a frame.
  std::vector<std::string> Environment(const testsupport::KWinSession& session) const {
    auto env = session.ClientEnvironment();
    const auto own = Home::Environment();
    env.insert(env.end(), own.begin(), own.end());
    env.push_back("TARVEL_REPORT_FIRST_PRESENT=1");
    return env;
  }
};

// The arguments of a running process whose executable is exe; empty when none runs.
std::vector<std::string> RunningWith(const std::string& exe) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    if (fs::read_symlink(entry.path() / "exe", ec) != exe || ec) continue;
    std::vector<std::string> args;
    std::ifstream in(entry.path() / "cmdline");
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
  }
  return {};
}

// Keeps the picture for a look after the test (its folder goes); where it is.
std::string Kept(const ScreenPicture& picture, const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  return testsupport::WritePicture(picture, path) ? path : "no picture";
}

class KdeWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.Ok()) << session.Error();
    ASSERT_TRUE(input.Ok());
  }
  testsupport::OutputShot Output() const {
    return [this] { return session.Screenshot(); };
  }

  testsupport::KWinSession session{{}, kWidth, kHeight};
  testsupport::KWinInput input{session};
  Install install;
  const std::string log = install.root + "/stderr";
};

TEST_F(KdeWorld, StartsDrawsSkyAboveGroundAndWalksWithKeysAndWheel) {
  install.LinkShippedWorld();
  // Started without arguments, as the session's menu starts it: it relaunches itself.
  testsupport::Process program({install.app + "/tarvel"}, install.Environment(session), log);
  ASSERT_TRUE(WaitForWorld(Output(), log)) << "the world never drew: " << ReadAll(log);
  const ScreenPicture drawn = session.Screenshot();
  EXPECT_TRUE(testsupport::SkyAboveGround(drawn))
      << "no sky above ground: " << Kept(drawn, "kde-world-drawn.png");
  input.MoveTo(kWidth / 2, kHeight / 2);
  input.Click(BTN_LEFT);  // the world's surface takes the keyboard
  const ScreenPicture still = session.Screenshot();
  input.Key(KEY_W, true);
  EXPECT_GT(WaitForChange(Output(), still, 0.05), 0.05) << "holding W did not walk";
  input.Key(KEY_W, false);
  const ScreenPicture walked = session.Screenshot();
  input.Scroll(-1);  // one notch away from the user walks on
  EXPECT_GT(WaitForChange(Output(), walked, 0.02), 0.02) << "the wheel did not walk";
  EXPECT_EQ(program.Wait(0), std::nullopt) << "the program ended: " << ReadAll(log);
}

TEST_F(KdeWorld, ADoubleClickLaunchesTheEntryAheadAndTheRightButtonOpensTheContextMenu) {
  install.LinkShippedWorld();
  // Nine launchers fill the icon wall's first row, the fifth straight ahead of the start; each
  // writes its name to root/launched. Executable launchers are trusted.
  for (int i = 0; i < 9; ++i) {
    const std::string path = install.home + "/Desktop/launcher" + std::to_string(i) + ".desktop";
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Launcher " << i
                        << "\nExec=sh -c 'echo launcher" << i << " > " << install.root
                        << "/launched'\n";
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
  }
  testsupport::Process program({install.app + "/tarvel", "runas"}, install.Environment(session),
                               log);
  ASSERT_TRUE(WaitForWorld(Output(), log)) << "the world never drew: " << ReadAll(log);
  input.MoveTo(kWidth / 2, kHeight / 2);
  // The boxes come with the first check of the desktop folder: double clicks until one opens.
  ASSERT_TRUE(testsupport::WaitUntil(2 * kStateMs,
                                     [&] {
                                       input.Click(BTN_LEFT, 2);
                                       return testsupport::WaitUntil(1000, [&] {
                                         return fs::exists(install.root + "/launched");
                                       });
                                     }))
      << "no double click launched an entry: " << ReadAll(log);
  EXPECT_TRUE(testsupport::WaitUntil(kStateMs, [&] {
    return ReadAll(install.root + "/launched").rfind("launcher", 0) == 0;
  })) << ReadAll(install.root + "/launched");

  // The launch paused the world: a click gives it back, then the right button's shot.
  input.Click(BTN_LEFT);
  const ScreenPicture before = session.Screenshot();
  input.Click(BTN_RIGHT);
  std::vector<std::string> menu;
  ASSERT_TRUE(testsupport::WaitUntil(kStateMs,
                                     [&] {
                                       menu = RunningWith(install.app + "/TarvelContextMenu");
                                       return !menu.empty();
                                     }))
      << "the right button's shot started no menu: " << ReadAll(log);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[1].rfind(install.home + "/Desktop/launcher", 0), 0u) << menu[1];
  // The menu shows at the pointer over the world.
  EXPECT_GT(WaitForChange(Output(), before, 0.005), 0.005)
      << "the menu did not show: " << Kept(session.Screenshot(), "kde-world-menu.png");
  EXPECT_EQ(program.Wait(0), std::nullopt) << "the program ended: " << ReadAll(log);
}

TEST_F(KdeWorld, TheExitButtonEndsItWithStatusZero) {
  testsupport::WriteExitButtonWorld(install.app);
  testsupport::Process program({install.app + "/tarvel", "runas"}, install.Environment(session),
                               log);
  ASSERT_TRUE(WaitForWorld(Output(), log)) << "the world never drew: " << ReadAll(log);
  input.MoveTo(kWidth / 2, kHeight / 2);
  input.Click(BTN_MIDDLE);
  EXPECT_EQ(program.Wait(kStateMs), std::optional<int>(0)) << ReadAll(log);
  EXPECT_FALSE(fs::exists(install.app + "/Game0.sav"));
}

}  // namespace
