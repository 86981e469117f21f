// The whole program in a GNOME session (GNOME Shell nested in Xvfb), started from the session's
// environment as its menu starts it: the world draws sky above ground as a full-screen window,
// the user's keys and wheel walk it, a double click at a box opens that entry and the right
// button's shot shows the context-menu sibling's menu until Esc; the exit button ends it with
// status 0.
// The user's mouse and keys are the X server's, which the nested shell reads as its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/gnome_session.h"
#include "support/process.h"
#include "support/read_all.h"
#include "support/screen_picture.h"
#include "support/world_files.h"
#include "support/world_home.h"
#include "support/world_on_screen.h"
#include "support/xclient.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kStateMs;
using testsupport::ScreenPicture;

constexpr int kWidth = 1024, kHeight = 768;

// A program folder and a home of its own; removed at the end.
struct Install : testsupport::Home {
  Install() : Home("gnome-world") {
    CopyProgram();
    NotFirstStart();
  }
  // What the program gets: a client of the session, in this home, that says when it first
  // presented a frame.
  std::vector<std::string> Environment(const testsupport::GnomeSession& session) const {
    auto env = session.ClientEnvironment();
    const auto own = Home::Environment();
    env.insert(env.end(), own.begin(), own.end());
    env.push_back("TARVEL_REPORT_FIRST_PRESENT=1");
    return env;
  }
};

class GnomeWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.Ok()) << session.Error();
    ASSERT_TRUE(user.Ok());
  }
  ScreenPicture Shot() const {
    return testsupport::Shot(session.XDisplay(), install.root + "/screen.png");
  }
  testsupport::OutputShot Output() const {
    return [this] { return Shot(); };
  }
  void Start(const std::vector<std::string>& args) {
    const std::string log = install.root + "/stderr";
    program.emplace(args, install.Environment(session), log);
    ASSERT_TRUE(testsupport::WaitForWorld(Output(), log))
        << "the world never drew: " << testsupport::ReadAll(log);
  }
  double WaitForChange(const ScreenPicture& before, double share, int timeoutMs = kStateMs) {
    return testsupport::WaitForChange(Output(), before, share, timeoutMs);
  }

  testsupport::GnomeSession session{kWidth, kHeight};
  testsupport::XClient user{session.XDisplay()};
  Install install;
  std::optional<testsupport::Process> program;
};

TEST_F(GnomeWorld, StartsDrawsAndWalksWithKeysAndWheel) {
  install.LinkShippedWorld();
  // Without arguments, as the session's menu starts it: it relaunches itself.
  Start({install.app + "/tarvel"});
  const ScreenPicture still = Shot();
  EXPECT_TRUE(testsupport::SkyAboveGround(still)) << "see " << install.root << "/screen.png";
  user.MoveTo(kWidth / 2, kHeight / 2);
  // W held for a second at a time until the view has changed: on a loaded machine a second
  // can pass with hardly a frame drawn.
  double walked = -1;
  testsupport::WaitUntil(kStateMs, [&] {
    user.Key("w", true);
    walked = WaitForChange(still, 0.05, 1000);
    user.Key("w", false);
    return walked > 0.05;
  });
  EXPECT_GT(walked, 0.05) << "holding W did not walk";
  const ScreenPicture there = Shot();
  user.Click(4);  // one notch away from the user walks on
  EXPECT_GT(WaitForChange(there, 0.02), 0.02) << "the wheel did not walk";
  EXPECT_EQ(program->Wait(0), std::nullopt) << "the program ended";
}

TEST_F(GnomeWorld, ADoubleClickOpensTheBoxAheadAndTheRightButtonShowsTheRealMenu) {
  install.LinkShippedWorld();
  install.RecordTextOpener();
  install.DesktopNotes(9);
  fs::copy_file(TARVEL_BIN_DIR "/TarvelContextMenu", install.app + "/TarvelContextMenu");
  Start({install.app + "/tarvel", "runas"});
  user.MoveTo(kWidth / 2, kHeight / 2);
  // The boxes come with the first check of the desktop folder: double clicks until one opens.
  ASSERT_TRUE(testsupport::WaitUntil(2 * kStateMs, [&] {
    user.Click(1, 2);
    return testsupport::WaitUntil(1000, [&] { return !install.Recorded("opened").empty(); });
  })) << "no double click opened an entry";
  const std::string entry = install.Recorded("opened");
  EXPECT_EQ(entry.rfind(install.home + "/Desktop/notes ", 0), 0u) << "opened: '" << entry << "'";

  // The world stands still after the launch: what changes now is the real menu showing over
  // it, and going on Esc.
  const ScreenPicture before = Shot();
  user.Click(3);
  EXPECT_GT(WaitForChange(before, 0.01), 0.01)
      << "no menu showed: " << testsupport::ReadAll(install.root + "/stderr");
  const ScreenPicture menu = Shot();
  user.KeyTap("Escape");
  EXPECT_GT(WaitForChange(menu, 0.01), 0.01) << "Esc did not close the menu";
  EXPECT_LT(testsupport::Changed(before, Shot()), 0.01) << "the menu left something behind";
  EXPECT_EQ(program->Wait(0), std::nullopt) << "the program ended";
}

TEST_F(GnomeWorld, TheExitButtonEndsItWithStatusZero) {
  testsupport::WriteExitButtonWorld(install.app);
  Start({install.app + "/tarvel", "runas"});
  user.MoveTo(kWidth / 2, kHeight / 2);
  user.Click(2);
  EXPECT_EQ(program->Wait(kStateMs), std::optional<int>(0));
  EXPECT_FALSE(fs::exists(install.app + "/Game0.sav"));
}

}  // namespace
