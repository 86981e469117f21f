// Typing with the pad alone on the program's keyboard on screen, as a user does: the highlight
// walked over the keys as they are shown (Shift and the page turned over as needed), A to
// strike, X for a space; each press read by the program before the next.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>

#include "support/virtual_pad.h"

namespace testsupport {

// The world shown with a pad plugged in, the pad handed to the desktop (a failure when the
// program sees no pad).
void ShowWorldOnTheDesktop();

class PadTypist {
 public:
  explicit PadTypist(VirtualPad& pad) : pad_(pad) {}

  // One press and release of a button.
  void Tap(SDL_GameControllerButton button);
  // One full pull and release of a trigger.
  void Pull(SDL_GameControllerAxis trigger);
  // Walks the highlight to the key of c (one character, UTF-8) and strikes it (a fatal
  // failure when no page shows it).
  void TypeCharacter(const std::string& c);
  // Each character of text in turn; after each, check() (a test's own expectations).
  void TypeText(const std::string& text, const std::function<void()>& check = {});

 private:
  // Turns Shift and the page over until a key shows c; false when none does.
  bool Find(const std::string& c, std::size_t& row, std::size_t& column);

  VirtualPad& pad_;
};

}  // namespace testsupport
