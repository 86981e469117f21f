// Finding and ending processes by image name among the programs this world started (a
// program of that name that another started, another world's context menu among them, is
// never found): the image name compares without regard to case, and a name given with ".exe"
// also matches the program without that ending.
#pragma once
#include <cstdint>
#include <string>

namespace desktop {

class clsProcessWTS {
 public:
  // The id of the first started program of that image name still running, 0 when none.
  std::int32_t FindProcessId(const std::string& imageName);
};

// Ends the first started program of that image name still running; true when one was found
// and could be asked to end.
bool KillProcessByName(const std::string& imageName);

// Whether a listed image name answers to a wanted one (the rule above).
bool ImageNameMatches(const std::string& listed, const std::string& wanted);

}  // namespace desktop
