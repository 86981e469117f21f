// Ending processes by image name on the real process list: name rules, the first of several,
// nothing when none runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/modProcesses.h"
#include "platform/processes.h"
#include "support/process.h"

namespace {

TEST(ImageName, MatchRules) {
  struct Case {
    const char* listed;
    const char* wanted;
    bool match;
  };
  const Case cases[] = {
      {"TarvelContextMenu", "TarvelContextMenu.exe", true},
      {"TarvelContextMenu", "TARVELCONTEXTMENU.EXE", true},
      {"tarvelcontextmenu", "TarvelContextMenu", true},
      {"TarvelContextMenu.exe", "tarvelcontextmenu.exe", true},
      {"TarvelContextMenu.exe", "TarvelContextMenu", false},  // only the wanted name drops it
      {"TarvelContextMenu2", "TarvelContextMenu.exe", false},
      {"TarvelContext", "TarvelContextMenu.exe", false},
      {"", ".exe", false},
      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop::ImageNameMatches(c.listed, c.wanted), c.match)
        << c.listed << " / " << c.wanted;
}

// Programs of one image name: copies of sleep under a name no other process has (other tests
// run the real sibling programs meanwhile).
class NamedProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tarvel-kill-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    name = "TarvelProbe" + std::to_string(getpid());
    exe = (dir / name).string();
    std::filesystem::copy_file("/bin/sleep", exe);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  std::unique_ptr<testsupport::Process> Start() {
    auto p = std::make_unique<testsupport::Process>(std::vector<std::string>{exe, "30"});
    EXPECT_TRUE(p->Started());
    // Until exec has happened the child still has the test's image.
    EXPECT_TRUE(testsupport::WaitUntil(
        3000, [&] { return desktop::clsProcessWTS().FindProcessId(name + ".exe") != 0; }));
    return p;
  }

  std::filesystem::path dir;
  std::string name, exe;
};

TEST_F(NamedProcesses, EndsTheFirstRunningOneOnlyAndNothingWhenNoneRuns) {
  EXPECT_FALSE(desktop::KillProcessByName(name + ".exe"));
  auto first = Start();
  auto second = Start();
  ASSERT_LT(first->Pid(), second->Pid());
  EXPECT_EQ(desktop::clsProcessWTS().FindProcessId(Upper(name) + ".EXE"), first->Pid());

  EXPECT_TRUE(desktop::KillProcessByName(Upper(name) + ".EXE"));
  EXPECT_TRUE(first->Wait(3000).has_value());
  EXPECT_TRUE(second->Running());
  EXPECT_TRUE(desktop::KillProcessByName(name));
  EXPECT_TRUE(second->Wait(3000).has_value());
  EXPECT_FALSE(desktop::KillProcessByName(name + ".exe"));
}

TEST(Processes, ListsOnlyTheCallersOwnWithTheirImageNames) {
  std::vector<platform::ProcessRecord> processes;
  ASSERT_TRUE(platform::EnumerateProcesses(processes));
  bool self = false;
  for (const auto& p : processes) {
    if (p.processId == getpid()) self = p.imageName == "test_desktop_processes";
    struct stat st {};
    ASSERT_EQ(
        stat(("/proc/" + std::to_string(p.processId)).c_str(), &st) == 0 ? st.st_uid : getuid(),
        getuid());
  }
  EXPECT_TRUE(self);
  EXPECT_FALSE(platform::TerminateProcessById(0));
  if (getuid() != 0) {
    EXPECT_FALSE(platform::TerminateProcessById(1));  // another user's
  }
}

}  // namespace
