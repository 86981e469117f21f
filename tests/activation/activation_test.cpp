// What a shot does on the desktop: a struck item's entry opens, a context-menu shot starts the
// sibling with the entry's exact path as its one argument, a context-menu miss asks for the
// desktop folder's menu, a plain miss starts nothing; a strike flashes a growing blast where it
// struck. The sibling is a real script here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "entities/clsBlast.h"
#include "platform/desktop_folders.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "support/console_lines.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// Records the default-verb calls instead of opening anything.
class RecordingShell final : public platform::ShellBackend {
 public:
  std::intptr_t ShellExecuteA(platform::HWND, const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string&, int) override {
    calls.push_back(operation + "|" + file + "|" + parameters);
    return result;
  }
  std::vector<std::string> calls;
  std::intptr_t result = platform::SE_OK;
};

class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvel-activation-XXXXXX";
    dir = mkdtemp(tmpl);
    platform::SetAppPathForTests(dir);
    form.itemclass = std::make_unique<entities::clsItems>();
    for (int i = 0; i < 4; ++i)
      form.itemclass->Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "none.jpg",
                          dir + "/entry " + std::to_string(i));
    core::WorldActive = true;
    core::DesktopMode = false;
    core::RightClickPending = false;
  }
  void TearDown() override {
    platform::UseService(&platform::Services::shell, nullptr);
    platform::SetAppPathForTests("");
    fs::remove_all(dir);
  }
  std::string dir;
  app::frmMain form;
};

TEST_F(Activation, ShotResultsTable) {
  const std::string menu = dir + "/TarvelContextMenu.exe";
  const std::string desktopFolder = platform::SpecialFolderPath(16);
  struct Case {
    const char* name;
    bool strike, rightClick;
    std::vector<std::string> expectedCalls;
    bool worldActiveAfter;
  } cases[] = {
      {"left strike opens the entry", true, false, {"|" + dir + "/entry 3|"}, false},
      {"right strike asks for the entry's menu",
       true,
       true,
       {"Open|" + menu + "|\"" + dir + "/entry 3\""},
       false},
      {"right miss asks for the desktop's menu",
       false,
       true,
       {"|" + menu + "|\"" + desktopFolder + "\""},
       false},
      {"plain miss starts nothing", false, false, {}, true},
  };
  for (const Case& c : cases) {
    RecordingShell shell;
    platform::UseService(&platform::Services::shell, &shell);
    form.blastClass = std::make_unique<entities::clsBlast>();
    form.blastClass->Init();
    core::WorldActive = true;
    core::DesktopMode = false;
    core::RightClickPending = c.rightClick;
    if (c.strike)
      form.ProjectileClass_OnStrike(0, 3, 1, 2, 3, 0.5f);
    else
      form.ProjectileClass_OnMiss(0, 4, 0, 0, 0, 0);
    EXPECT_EQ(shell.calls, c.expectedCalls) << c.name;
    EXPECT_EQ(core::WorldActive, c.worldActiveAfter) << c.name;
    EXPECT_TRUE(core::DesktopMode) << c.name;
    EXPECT_FALSE(core::RightClickPending) << c.name;
    // The flash: one blast at the point struck that grows while it lives; none for a miss.
    ASSERT_EQ(form.blastClass->Count(), c.strike ? 1 : 0) << c.name;
    if (c.strike) {
      const dx9::Vec3 at = form.blastClass->Corner(0, 0).position;
      EXPECT_EQ(at.x, 1) << c.name;
      EXPECT_EQ(at.y, 2) << c.name;
      EXPECT_EQ(at.z, 3) << c.name;
      const float size = form.blastClass->Corner(0, 0).corner.z;
      form.blastClass->Update();
      EXPECT_GT(form.blastClass->Corner(0, 0).corner.z, size) << c.name << ": the blast grows";
    }
  }
}

TEST_F(Activation, FailedStartsSayWhyAndLeaveTheWorldInPlay) {
  struct Case {
    const char* name;
    bool strike, rightClick;
    std::intptr_t result;
    std::string line;
    int consoleLines;
  };
  const std::string entry = dir + "/entry 1";
  const Case cases[] = {
      {"untrusted launcher, and how to trust it", true, false, platform::SE_ERR_ACCESSDENIED,
       "tarvel: Untrusted launcher: entry 1; to trust it, choose \"Allow Launching\" in the file "
       "manager, or make it executable and mark it trusted: chmod +x \"" +
           entry + "\" && gio set \"" + entry + "\" metadata::trusted true\n",
       2},
      {"no application for the type", true, false, platform::SE_ERR_NOASSOC,
       "tarvel: No application opens entry 1\n", 1},
      {"the entry vanished", true, false, platform::SE_ERR_FNF, "tarvel: Cannot find entry 1\n", 1},
      {"its application did not start", true, false, platform::SE_ERR_ASSOCINCOMPLETE,
       "tarvel: entry 1 could not be started\n", 1},
      {"no context-menu program, strike", true, true, platform::SE_ERR_FNF,
       "tarvel: Cannot find TarvelContextMenu\n", 1},
      {"no context-menu program, miss", false, true, platform::SE_ERR_FNF,
       "tarvel: Cannot find TarvelContextMenu\n", 1},
  };
  form.consoleClass = std::make_unique<entities::clsConsole>();
  form.consoleClass->Init();
  for (const Case& c : cases) {
    RecordingShell shell;
    shell.result = c.result;
    platform::UseService(&platform::Services::shell, &shell);
    core::WorldActive = true;
    core::DesktopMode = false;
    core::RightClickPending = c.rightClick;
    form.consoleClass->Print("");
    for (int i = 0; i < entities::clsConsole::kMessageSteps; ++i) form.consoleClass->Update();
    testing::internal::CaptureStderr();
    if (c.strike)
      form.ProjectileClass_OnStrike(0, 1, 0, 0, 0, 0);
    else
      form.ProjectileClass_OnMiss(0, 4, 0, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
    EXPECT_EQ(form.consoleClass->MessageTimer(), entities::clsConsole::kMessageSteps) << c.name;
    EXPECT_EQ(testsupport::ConsoleTextLines(form.consoleClass->MessagePixels()), c.consoleLines)
        << c.name;
    EXPECT_TRUE(core::WorldActive) << c.name;
    EXPECT_FALSE(core::DesktopMode) << c.name;
  }
  form.consoleClass->Free();
}

TEST_F(Activation, SiblingGetsTheExactPathAsItsOnlyArgument) {
  // The real shell: the sibling (without ".exe" on disk) records its arguments.
  const std::string got = dir + "/arguments";
  std::ofstream(dir + "/TarvelContextMenu")
      << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" << got << "\"\n";
  fs::permissions(dir + "/TarvelContextMenu", fs::perms::owner_all);
  const std::string hostile = dir + "/a b \"quoted\"; $(touch pwned) `id`.txt";
  form.itemclass->Targets[3] = hostile;
  core::RightClickPending = true;
  form.ProjectileClass_OnStrike(0, 3, 0, 0, 0, 0);
  ASSERT_TRUE(testsupport::WaitUntil(5000, [&] { return fs::exists(got); }));
  std::string arguments;
  testsupport::WaitUntil(2000, [&] {
    std::ifstream in(got);
    std::getline(in, arguments);
    return arguments == "[" + hostile + "]";
  });
  EXPECT_EQ(arguments, "[" + hostile + "]");
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
}

}  // namespace
