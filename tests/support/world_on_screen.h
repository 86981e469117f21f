// Whole-program tests that watch the world on a session's output: its first frame, the
// picture settling, and changes of the picture (the world walked, a menu opened).
#pragma once
#include <functional>
#include <string>

#include "support/process.h"
#include "support/screen_picture.h"

namespace testsupport {

// A picture of the session's whole output (empty on failure).
using OutputShot = std::function<ScreenPicture()>;

// Waits until the program has presented its first frame (it says so in log, its standard
// error, with TARVEL_REPORT_FIRST_PRESENT=1: a picture cannot tell a dark world on a dark
// background from none) and the output has settled (two pictures in a row agree: the splash
// has gone).
bool WaitForWorld(const OutputShot& shot, const std::string& log);

// Waits until the output differs from before by more than share; the last share seen.
double WaitForChange(const OutputShot& shot, const ScreenPicture& before, double share,
                     int timeoutMs = kStateMs);

}  // namespace testsupport
