// What the session tests look at: the world started from the session draws (sky at the top,
// ground below) and keeps running. Pictures stay in the test machine's share.
#pragma once
#include <functional>
#include <string>

#include "sessions/session_world.h"
#include "support/screen_picture.h"

namespace sessions {

struct SessionScreen {
  std::string name;  // of the session: the pictures are kept as <share>/<name>-<step>.png
  // Writes the whole screen to a PNG, with what the tool printed in <png>.log; false when it
  // could not.
  std::function<bool(const std::string& png)> write;
  testsupport::ScreenPicture Shot(const std::string& step) const;
};

// The world drawn: mostly sky between a tenth and three tenths of the height, mostly ground
// between seven tenths and 85 %, in the middle half of the width.
bool SkyAboveGround(const testsupport::ScreenPicture& p);

// Waits until the world, started from the session, shows sky above ground, and checks that it
// still runs.
void CheckTheWorldDraws(const SessionScreen& screen, const SessionWorld& world);

}  // namespace sessions
