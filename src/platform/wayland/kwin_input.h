// Input for other programs in a KDE Plasma session through KWin's fake input: pointer motion,
// buttons, wheel steps and keys, as a device of the compositor's own (no prompt; KWin offers
// it only to a program its installed desktop file names). The pointer's position is the one
// last set or seen.
#pragma once
#include "platform/keyboard_input.h"
#include "platform/pointer.h"

namespace platform::wayland {

PointerBackend& KWinPointer();
KeyboardBackend& KWinKeyboard();
// KWin's interactive move or resize that a window-list request began, with the pointer
// where KWin put it: relative pointer motion drives it; it ends (with Return) at the next other
// input or after a quiet quarter second.
void BeginInteractive(POINT pointerAt);
void DriveInteractive(std::int32_t dx, std::int32_t dy);
// True while such a move or resize runs; ending it now.
bool InteractiveRunning();
void EndInteractive();
// Releases every button and key held through fake input.
void ReleaseKWinInput();

}  // namespace platform::wayland
