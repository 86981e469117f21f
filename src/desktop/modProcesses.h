// Finding and ending processes by image name, over the platform's process list: the image
// name compares without regard to case, and a name given with ".exe" also matches the
// program without that ending.
#pragma once
#include <cstdint>
#include <string>

namespace desktop {

class clsProcessWTS {
 public:
  // The id of the first listed process of that image name, 0 when none.
  std::int32_t FindProcessId(const std::string& imageName);
};

// Ends the first running process of that image name; true when one was found and could be
// asked to end.
bool KillProcessByName(const std::string& imageName);

// Whether a listed image name answers to a wanted one (the rule above).
bool ImageNameMatches(const std::string& listed, const std::string& wanted);

}  // namespace desktop
