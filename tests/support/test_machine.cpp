// Runs commands and whole test cases in the test machine through its runner script.
#include "support/test_machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/process.h"
#include "support/read_all.h"

namespace testsupport {

namespace fs = std::filesystem;

MachineRun RunInMachine(const std::vector<std::string>& argv, const std::string& dir,
                        const MachineOptions& options) {
  MachineRun run;
  run.dir = dir;
  std::vector<std::string> cmd = {TARVEL_SOURCE_DIR "/tests/machine/run",
                                  "--timeout",
                                  std::to_string(options.timeoutS),
                                  "--screen",
                                  options.screen,
                                  "--gpu",
                                  options.gpu};
  if (options.systemd) cmd.push_back("--systemd");
  cmd.push_back(dir);
  cmd.insert(cmd.end(), argv.begin(), argv.end());
  const std::string log = dir + ".log", errors = dir + ".err";
  fs::create_directories(fs::path(dir).parent_path());
  Process runner(cmd, {}, errors, log);
  // The runner ends the command after its limit and gives up on a boot after 300 s.
  const auto status = runner.Wait((options.timeoutS + 300 + 120) * 1000);
  run.status = status ? *status : -1;
  run.output = ReadAll(log) + ReadAll(errors);
  if (!status) run.output += "\n(the test machine's runner did not end)";
  return run;
}

bool InTestMachine() {
  return std::getenv("TARVEL_MACHINE_OUT") != nullptr;
}

std::string MachineShare() {
  const char* share = std::getenv("TARVEL_MACHINE_OUT");
  return share != nullptr ? share : "";
}

void ExpectPassesInMachine(const MachineOptions& options) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const std::string self = fs::read_symlink("/proc/self/exe");
  const std::string dir = fs::path(self).parent_path() / "machine" / name;
  const auto run = RunInMachine({self, "--gtest_filter=" + name}, dir, options);
  EXPECT_EQ(run.status, 0) << run.output << "\nconsole log and pictures: " << dir;
}

}  // namespace testsupport
