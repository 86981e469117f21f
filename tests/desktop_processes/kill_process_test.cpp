// Ending processes by image name among the programs this process started, on the real process
// table: name rules, the first of several, nothing when none runs, never one another started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "desktop/modProcesses.h"
#include "platform/processes.h"
#include "platform/start_program.h"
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

// Programs of one image name: copies of sleep under a name no other process has, started by
// this process as the world starts its programs, or by another.
class NamedProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tarvel-kill-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    name = "TarvelProbe" + std::to_string(getpid());
    exe = (dir / name).string();
    std::filesystem::copy_file("/bin/sleep", exe);
  }
  void TearDown() override {
    for (const auto& p : platform::StartedPrograms()) kill(p.processId, SIGKILL);
    std::filesystem::remove_all(dir);
  }

  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  static bool Running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    return close != std::string::npos && text.size() > close + 2 && text[close + 2] != 'Z';
  }

  // Started as the world starts a program; its pid once it runs under its name.
  int Start() {
    const auto before = platform::StartedPrograms().size();
    EXPECT_TRUE(platform::StartProgram(exe, {"30"}));
    int pid = 0;
    // Until exec has happened the child still has the test's image.
    EXPECT_TRUE(testsupport::WaitUntil(3000, [&] {
      const auto started = platform::StartedPrograms();
      pid = started.size() > before && started.back().imageName == name ? started.back().processId
                                                                        : 0;
      return pid != 0;
    }));
    return pid;
  }

  std::filesystem::path dir;
  std::string name, exe;
};

TEST_F(NamedProcesses, EndsTheFirstRunningOneOnlyAndNothingWhenNoneRuns) {
  EXPECT_FALSE(desktop::KillProcessByName(name + ".exe"));
  const int first = Start();
  const int second = Start();
  ASSERT_LT(first, second);
  EXPECT_EQ(desktop::clsProcessWTS().FindProcessId(Upper(name) + ".EXE"), first);

  EXPECT_TRUE(desktop::KillProcessByName(Upper(name) + ".EXE"));
  EXPECT_TRUE(testsupport::WaitUntil(3000, [&] { return !Running(first); }));
  EXPECT_TRUE(Running(second));
  EXPECT_EQ(desktop::clsProcessWTS().FindProcessId(name), second);
  EXPECT_TRUE(desktop::KillProcessByName(name));
  EXPECT_TRUE(testsupport::WaitUntil(3000, [&] { return !Running(second); }));
  EXPECT_FALSE(desktop::KillProcessByName(name + ".exe"));
}

// A program of the name that this process did not start (another world's context menu, a copy
// of any program under that name) is never ended.
TEST_F(NamedProcesses, AProgramOfTheNameThatAnotherStartedIsLeftAlone) {
  testsupport::Process other({exe, "30"});
  ASSERT_TRUE(other.Started());
  ASSERT_TRUE(testsupport::WaitUntil(3000, [&] {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(other.Pid()) + "/exe", ec)
               .filename() == name;
  }));
  EXPECT_EQ(desktop::clsProcessWTS().FindProcessId(name + ".exe"), 0);
  EXPECT_FALSE(desktop::KillProcessByName(name + ".exe"));
  const int own = Start();
  EXPECT_TRUE(desktop::KillProcessByName(name + ".exe"));
  EXPECT_TRUE(testsupport::WaitUntil(3000, [&] { return !Running(own); }));
  EXPECT_FALSE(desktop::KillProcessByName(name + ".exe"));
  EXPECT_TRUE(other.Running());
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
