// Starting a program with posix_spawn in a session of its own, so that it outlives us.
#include "platform/start_program.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace platform {

bool StartProgram(const std::string& path, const std::vector<std::string>& args) {
  if (path.empty() || access(path.c_str(), X_OK) != 0) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0;
}

}  // namespace platform
