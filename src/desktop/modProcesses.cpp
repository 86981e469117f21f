// Finding and ending processes by image name.
#include "desktop/modProcesses.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/start_program.h"

namespace desktop {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

bool ImageNameMatches(const std::string& listed, const std::string& wanted) {
  const std::string a = Lower(listed);
  const std::string b = Lower(wanted);
  if (a == b) return true;
  const std::string exe = ".exe";
  return b.size() > exe.size() && b.compare(b.size() - exe.size(), exe.size(), exe) == 0 &&
         a == b.substr(0, b.size() - exe.size());
}

std::int32_t clsProcessWTS::FindProcessId(const std::string& imageName) {
  for (const auto& p : platform::StartedPrograms())
    if (ImageNameMatches(p.imageName, imageName)) return p.processId;
  return 0;
}

bool KillProcessByName(const std::string& imageName) {
  clsProcessWTS wts;
  std::int32_t pid = wts.FindProcessId(imageName);
  if (pid == 0) return false;
  return platform::EndStartedProgram(pid);
}

}  // namespace desktop
