// Started programs on the real process table: one that has ended is reaped by the message
// loop (no zombie stays behind), one still running is left alone until it ends.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/loop.h"
#include "platform/start_program.h"

namespace {

// The state letter of every child of this process, by pid.
std::map<pid_t, char> Children() {
  std::map<pid_t, char> children;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc != nullptr ? readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const auto close = s.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(s.substr(close + 1));
    char state = '?';
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid()) children[pid] = state;
  }
  if (proc != nullptr) closedir(proc);
  return children;
}

void OnStop(platform::HWND, std::uint32_t, std::uintptr_t id, std::uint32_t) {
  platform::KillTimer(0, id);
  platform::PostQuitMessage(0);
}

void RunLoopFor(std::uint32_t ms) {
  platform::SetTimer(0, 0, ms, &OnStop);
  platform::RunMessageLoop();
}

TEST(StartProgram, EndedProgramsAreReapedByTheLoopRunningOnesAreLeftAlone) {
  ASSERT_TRUE(platform::StartProgram("/bin/true", {}));
  ASSERT_TRUE(platform::StartProgram("/bin/sleep", {"0.6"}));
  EXPECT_FALSE(platform::StartProgram("/nonexistent/program", {}));
  RunLoopFor(300);
  auto children = Children();
  ASSERT_EQ(children.size(), 1u) << "the ended program is reaped, the running one stays";
  EXPECT_NE(children.begin()->second, 'Z');
  RunLoopFor(900);
  EXPECT_TRUE(Children().empty()) << "the second one is reaped once it has ended";
}

}  // namespace
