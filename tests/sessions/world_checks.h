// What every session is checked for, on the world started from it: it draws (sky at the top,
// ground below), a double click launches a desktop entry, the pad then drives the desktop as
// the session allows, the right button opens the real context menu, pad, keys, wheel and mouse
// walk and look (the pad also after it was unplugged and plugged in again), and the exit button
// ends it with status 0. Each step is a function of its own, for sessions that take only some;
// pictures of each step stay in the test machine's share.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sessions/session_world.h"
#include "support/screen_picture.h"
#include "support/uinput_device.h"

namespace sessions {

struct SessionScreen {
  std::string name;  // of the session: the pictures are kept as <share>/<name>-<step>.png
  // Writes the whole screen to a PNG, with what the tool printed in <png>.log; false when it
  // could not.
  std::function<bool(const std::string& png)> write;
  testsupport::ScreenPicture Shot(const std::string& step) const;
};

// A window of the test's own, in front, that tells what reached it.
class Witness {
 public:
  virtual ~Witness() = default;
  virtual bool Shown() = 0;
  // Handles what arrived for up to timeoutMs, until pred holds; its last value.
  virtual bool WaitFor(int timeoutMs, const std::function<bool()>& pred) = 0;
  virtual int Motions() = 0;      // pointer motions seen
  virtual double PointerX() = 0;  // over the window, as last seen
  virtual int LeftClicks() = 0;
  virtual int RightClicks() = 0;
  virtual int WheelNotches() = 0;  // either way
  virtual int ArrowPresses() = 0;
  virtual int EscPresses() = 0;
  virtual bool CloseRequested() = 0;
  // Its position and size on the screen (x, y, width, height); false where the session tells
  // no client.
  virtual bool Frame(int& /*x*/, int& /*y*/, int& /*width*/, int& /*height*/) { return false; }
};

// The pad's desktop mode in this session, as the README describes it there.
struct DesktopSide {
  // Opens the witness window; null where the session gives the pad nothing of the desktop.
  std::function<std::unique_ptr<Witness>()> open;
  // The session honours maximising and minimising through its window list; the witness is
  // drawn in witnessColour (0xRRGGBB).
  bool windowStates = false;
  // The right stick moves the window brought to the front by its click and, with Back held,
  // sizes it.
  bool windowMoves = false;
  unsigned witnessColour = 0x808080;
};

// The world drawn (sky above ground).
using testsupport::SkyAboveGround;

// The steps of the check sequence, each on the shipped world started from the session with
// world.StartCommand(), in this order (a session runs those it can take).
// The world shows sky above ground and still runs.
void CheckTheWorldDraws(const SessionScreen& screen, const SessionWorld& world);
// A double click at the box ahead launches its desktop entry.
void CheckLaunching(const SessionScreen& screen, const SessionWorld& world,
                    testsupport::UinputPointer& input);
// After a launch, the pad's desktop mode reaches the witness window as the session allows.
void CheckThePadOnTheDesktop(const SessionScreen& screen, testsupport::UinputPad& pad,
                             const DesktopSide& desktop);
// The right button starts the real context menu, which shows over the world; Esc ends it.
void CheckTheContextMenu(const SessionScreen& screen, testsupport::UinputPointer& input);
// S, the wheel (a notch towards the user) and a drag with the left button walk and look; with
// no pad plugged in (the walking keys and the wheel walk only then).
void CheckWalking(const SessionScreen& screen, testsupport::UinputPointer& input);
// The pad's sticks walk and look, also once unplugged and plugged in again.
void CheckThePadWalks(const SessionScreen& screen, testsupport::UinputPointer& input,
                      testsupport::UinputPad& pad);
// All of them, for a session that takes input from the plugged-in devices.
void CheckTheWorld(const SessionScreen& screen, const SessionWorld& world,
                   testsupport::UinputPointer& input, testsupport::UinputPad& pad,
                   const DesktopSide& desktop);

// The exit button's world (testsupport::WriteExitButtonWorld), started from the session: a
// middle-button shot presses the button, and the world ends with status 0.
void CheckTheExitButton(const SessionScreen& screen, const SessionWorld& world,
                        testsupport::UinputPointer& input);

}  // namespace sessions
