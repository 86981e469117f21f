// The whole program in a headless sway session: the world starts from the session's
// environment as a layer surface and draws, holding W and a wheel notch walk once a click gave
// it the keyboard, a double click at a box opens that entry and a right-button shot starts the
// context menu, the exit button ends it with status 0 and removes the snapshots, a second
// start in the session ends at once while another session of the user has a world of its own,
// and a new size from the compositor takes effect at the next frame.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/process.h"
#include "support/read_all.h"
#include "support/wayland_session.h"
#include "support/world_files.h"
#include "support/world_home.h"
#include "support/world_on_screen.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kStateMs;
using testsupport::ReadAll;
using testsupport::WaitForChange;
using testsupport::WaitForWorld;

constexpr int kWidth = 800, kHeight = 600;

// A program folder and a home of its own; removed at the end.
struct Install : testsupport::Home {
  Install() : Home("wayland") { CopyProgram(); }
  // What the program gets: a client of the session, in this home, that says when it first
  // presented a frame.
  std::vector<std::string> Environment(const testsupport::WaylandSession& session) const {
    auto env = session.ClientEnvironment();
    const auto own = Home::Environment();
    env.insert(env.end(), own.begin(), own.end());
    env.push_back("TARVEL_REPORT_FIRST_PRESENT=1");
    return env;
  }
};

// The session's output, as the world's checks look at it.
testsupport::OutputShot Output(const testsupport::WaylandSession& session) {
  return [&session] { return session.Screenshot(); };
}

TEST(WaylandWorld, StartsDrawsAndWalksWithKeysAndWheel) {
  testsupport::WaylandSession session(kWidth, kHeight);
  ASSERT_TRUE(session.Ok());
  // The pointer exists before the program starts, as a mouse does.
  testsupport::VirtualPointer pointer(session, kWidth, kHeight);
  ASSERT_TRUE(pointer.Ok());
  Install install;
  install.LinkShippedWorld();
  const std::string log = install.root + "/stderr";
  // Started without arguments, as the session's menu starts it: it relaunches itself.
  testsupport::Process program({install.app + "/tarvel"}, install.Environment(session), log);
  ASSERT_TRUE(WaitForWorld(Output(session), log)) << "the world never drew";
  pointer.MoveTo(kWidth / 2, kHeight / 2);
  pointer.Click(BTN_LEFT);  // the world's surface takes the keyboard
  const auto still = session.Screenshot();
  // W held for a second at a time until the view has changed: on a loaded machine a second
  // can pass with hardly a frame drawn.
  double walkedShare = -1;
  testsupport::WaitUntil(kStateMs, [&] {
    if (session.Run({"wtype", "-P", "w", "-s", "1000", "-p", "w"}) != 0) return false;
    walkedShare = WaitForChange(Output(session), still, 0.05, 1000);
    return walkedShare > 0.05;
  });
  EXPECT_GT(walkedShare, 0.05) << "holding W did not walk";
  const auto walked = session.Screenshot();
  pointer.Scroll(-1);  // one notch away from the user walks on
  EXPECT_GT(WaitForChange(Output(session), walked, 0.02), 0.02) << "the wheel did not walk";
  EXPECT_EQ(program.Wait(0), std::nullopt) << "the program ended";

  // What the session does not offer is said once.
  const std::string err = ReadAll(log);
  const std::string notice =
      "moving, sizing and lowering other windows and ending programs by their process are not "
      "available in this session";
  const auto first = err.find(notice);
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(notice, first + 1), std::string::npos) << err;
}

TEST(WaylandWorld, ADoubleClickOpensTheBoxAheadAndTheRightButtonAsksForItsMenu) {
  testsupport::WaylandSession session(kWidth, kHeight);
  ASSERT_TRUE(session.Ok());
  // The pointer exists before the program starts, as a mouse does.
  testsupport::VirtualPointer pointer(session, kWidth, kHeight);
  ASSERT_TRUE(pointer.Ok());
  Install install;
  install.LinkShippedWorld();
  install.RecordTextOpener();
  install.RecordContextMenu();
  install.DesktopNotes(9);
  const std::string log = install.root + "/stderr";
  testsupport::Process program({install.app + "/tarvel", "runas"}, install.Environment(session),
                               log);
  ASSERT_TRUE(WaitForWorld(Output(session), log)) << "the world never drew";
  pointer.MoveTo(kWidth / 2, kHeight / 2);
  // The boxes come with the first check of the desktop folder: double clicks until one opens.
  ASSERT_TRUE(testsupport::WaitUntil(2 * kStateMs, [&] {
    pointer.Click(BTN_LEFT, 2);
    return testsupport::WaitUntil(1000, [&] { return !install.Recorded("opened").empty(); });
  })) << "no double click opened an entry";
  const std::string entry = install.Recorded("opened");
  EXPECT_EQ(entry.rfind(install.home + "/Desktop/notes ", 0), 0u) << "opened: '" << entry << "'";

  pointer.Click(BTN_RIGHT);
  ASSERT_TRUE(testsupport::WaitUntil(kStateMs, [&] { return !install.Recorded("menu").empty(); }))
      << "the right button's shot started no menu";
  EXPECT_TRUE(testsupport::WaitUntil(kStateMs, [&] { return install.Recorded("menu") == entry; }))
      << "the menu is asked for '" << install.Recorded("menu") << "'";
  EXPECT_EQ(program.Wait(0), std::nullopt) << "the program ended";
}

TEST(WaylandWorld, TheExitButtonEndsItWithStatusZeroAndRemovesTheSnapshots) {
  testsupport::WaylandSession session(kWidth, kHeight);
  ASSERT_TRUE(session.Ok());
  // The pointer exists before the program starts, as a mouse does.
  testsupport::VirtualPointer pointer(session, kWidth, kHeight);
  ASSERT_TRUE(pointer.Ok());
  Install install;
  testsupport::WriteExitButtonWorld(install.app);
  const std::string log = install.root + "/stderr";
  testsupport::Process program({install.app + "/tarvel", "runas"}, install.Environment(session),
                               log);
  ASSERT_TRUE(WaitForWorld(Output(session), log)) << "the world never drew";
  EXPECT_TRUE(fs::exists(install.app + "/Game0.sav"));
  EXPECT_TRUE(fs::exists(install.app + "/Game1.sav"));
  pointer.MoveTo(kWidth / 2, kHeight / 2);
  pointer.Click(BTN_MIDDLE);
  EXPECT_EQ(program.Wait(kStateMs), std::optional<int>(0));
  EXPECT_FALSE(fs::exists(install.app + "/Game0.sav"));
  EXPECT_FALSE(fs::exists(install.app + "/Game1.sav"));
}

// A second start in the same Wayland session says which process runs the world there and
// ends with status 1, leaving the first running.
TEST(WaylandWorld, ASecondStartInTheSessionEndsWithStatusOneAnotherSessionHasItsOwn) {
  testsupport::WaylandSession session(kWidth, kHeight);
  ASSERT_TRUE(session.Ok());
  Install install;
  install.LinkShippedWorld();
  testsupport::Process first({install.app + "/tarvel", "runas"}, install.Environment(session),
                             install.root + "/first.err");
  ASSERT_TRUE(WaitForWorld(Output(session), install.root + "/first.err")) << "the world never drew";
  testsupport::Process second({install.app + "/tarvel", "runas"}, install.Environment(session),
                              install.root + "/second.err");
  EXPECT_EQ(second.Wait(kStateMs), std::optional<int>(1));
  std::ifstream in(install.root + "/second.err");
  const std::string said{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(said.find("tarvel: already running on this display (pid " +
                      std::to_string(first.Pid()) + ")\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(first.Wait(0), std::nullopt) << "the first world ended";

  // Another session of the same user (its own socket, the same runtime folder) is another
  // display: a world starts there beside the first.
  testsupport::WaylandSession other(kWidth, kHeight);
  ASSERT_TRUE(other.Ok());
  std::vector<std::string> env = install.Environment(other);
  for (const std::string& entry : session.ClientEnvironment())
    if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0)
      std::replace_if(
          env.begin(), env.end(),
          [](const std::string& e) { return e.rfind("XDG_RUNTIME_DIR=", 0) == 0; }, entry);
  testsupport::Process beside({install.app + "/tarvel", "runas"}, env,
                              install.root + "/beside.err");
  EXPECT_TRUE(WaitForWorld(Output(other), install.root + "/beside.err"))
      << "no world in the other session";
  EXPECT_EQ(beside.Wait(0), std::nullopt) << "the world in the other session ended";
  EXPECT_EQ(first.Wait(0), std::nullopt) << "the first world ended";
}

// The compositor gives the world a new size (the output grew): the next frame fills it.
TEST(WaylandWorld, ANewSizeFromTheCompositorTakesEffectAtTheNextFrame) {
  testsupport::WaylandSession session(kWidth, kHeight);
  ASSERT_TRUE(session.Ok());
  const auto empty = session.Screenshot();
  ASSERT_FALSE(empty.rgb.empty());
  Install install;
  install.LinkShippedWorld();
  const std::string log = install.root + "/stderr";
  testsupport::Process program({install.app + "/tarvel", "runas"}, install.Environment(session),
                               log);
  ASSERT_TRUE(WaitForWorld(Output(session), log)) << "the world never drew";
  ASSERT_EQ(session.Command("output HEADLESS-1 resolution 1024x768"), 0);
  // The share of the part outside the old size that shows something but the background.
  double drawn = -1;
  testsupport::WaitUntil(kStateMs, [&] {
    const auto shot = session.Screenshot();
    if (shot.w != 1024 || shot.h != 768) return false;
    int outside = 0, differ = 0;
    for (int y = 0; y < shot.h; ++y)
      for (int x = 0; x < shot.w; ++x) {
        if (x < kWidth && y < kHeight) continue;
        ++outside;
        differ += shot.Pixel(x, y) != empty.Pixel(0, 0) ? 1 : 0;
      }
    drawn = double(differ) / outside;
    return drawn > 0.9;
  });
  EXPECT_GT(drawn, 0.9) << "the world did not fill the new size";
  EXPECT_EQ(program.Wait(0), std::nullopt) << "the program ended";
}

}  // namespace
