#include "support/world_on_screen.h"

#include <utility>

#include "support/read_all.h"

namespace testsupport {

bool WaitForWorld(const OutputShot& shot, const std::string& log) {
  if (!WaitUntil(60000, [&] {
        return ReadAll(log).find("tarvel: first frame presented") != std::string::npos;
      }))
    return false;
  ScreenPicture last;
  return WaitUntil(kStateMs, [&] {
    ScreenPicture now = shot();
    const double changed = Changed(last, now);
    last = std::move(now);
    return changed >= 0 && changed < 0.02;
  });
}

double WaitForChange(const OutputShot& shot, const ScreenPicture& before, double share,
                     int timeoutMs) {
  double changed = -1;
  WaitUntil(timeoutMs, [&] {
    changed = Changed(before, shot());
    return changed > share;
  });
  return changed;
}

}  // namespace testsupport
