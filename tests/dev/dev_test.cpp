// The developer script: `./dev test` starts its tests whatever the machine's load, with the
// number of parallel jobs chosen from the cores and the memory, and says how many it runs. The
// script runs from a copy with cmake, ctest and dpkg-query replaced by programs that write down
// their arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteProgram(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
}

TEST(DevScript, TestsStartWithoutALoadGateAndTheJobCountIsSaid) {
  testsupport::TempFolder root("dev-script");
  ASSERT_FALSE(root.Path().empty());
  const std::string copy = root.Path() + "/checkout", shims = root.Path() + "/bin";
  const std::string log = root.Path() + "/calls.log";
  fs::create_directories(copy + "/build/test");
  fs::create_directories(shims);
  fs::copy_file(std::string(TARVEL_SOURCE_DIR) + "/dev", copy + "/dev");
  chmod((copy + "/dev").c_str(), 0755);
  // Every package counts as installed; the build and the test run only write down their call.
  WriteProgram(shims + "/dpkg-query", "for p in \"$@\"; do echo \"$p ii\"; done\n");
  WriteProgram(shims + "/cmake", "echo \"cmake $*\" >>" + log + "\n");
  WriteProgram(shims + "/ctest", "echo \"ctest $*\" >>" + log + "\n");
  const std::string err = root.Path() + "/stderr";
  const char* path = getenv("PATH");
  testsupport::Process dev({"/bin/bash", copy + "/dev", "test", "-R", "some_test"},
                           {"PATH=" + shims + ":" + (path ? path : "/usr/bin:/bin")}, err);
  ASSERT_EQ(dev.Wait(testsupport::kStateMs), 0) << Slurp(err);

  const std::string calls = Slurp(log);
  const std::size_t build = calls.find("cmake --build build/test");
  const std::size_t run = calls.find("ctest ");
  ASSERT_NE(build, std::string::npos) << calls;
  ASSERT_NE(run, std::string::npos) << calls;
  const std::string buildLine = calls.substr(build, calls.find('\n', build) - build);
  const std::string runLine = calls.substr(run, calls.find('\n', run) - run);
  // Neither the build nor the tests wait for the load average to fall.
  EXPECT_EQ(buildLine.find(" -l"), std::string::npos) << buildLine;
  EXPECT_EQ(runLine.find("--test-load"), std::string::npos) << runLine;
  EXPECT_NE(runLine.find(" -j"), std::string::npos) << runLine;
  EXPECT_NE(runLine.find("-R some_test"), std::string::npos) << runLine;
  // Both say how many jobs they run, before they start.
  const std::string said = Slurp(err);
  EXPECT_NE(said.find("dev: building build/test, "), std::string::npos) << said;
  EXPECT_NE(said.find("dev: running the tests, "), std::string::npos) << said;
  EXPECT_NE(said.find(" at a time ("), std::string::npos) << said;
}

}  // namespace
