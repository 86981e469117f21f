// Starting the child processes of tests and tools (X servers, window managers, the program):
// each is tied to the process that starts it and gets SIGTERM when that one ends, so that
// nothing a test started outlives it, not even when the test dies without cleaning up.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

struct SpawnOutput {
  std::string stdoutPath;  // empty: inherited
  std::string stderrPath;  // empty: inherited; the same as stdoutPath: both into one file
};

// Starts argv[0] (searched in PATH when it has no slash) with the environment env ("NAME=value"
// entries, the whole environment); the files of output are created or truncated. Returns once
// the program runs, with the child's pid, or -1 when it could not be started.
pid_t SpawnTied(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const SpawnOutput& output = {});

// The current environment with the entries of changes added or replacing those of that name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);
// Sets the entries ("NAME=value") in this process's environment (and its children's).
void ExportEnvironment(const std::vector<std::string>& entries);

}  // namespace testsupport
