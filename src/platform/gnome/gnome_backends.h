// The GNOME part of a session's services (platform/services.h): where the session offers no
// input for other programs of its own and its bus has GNOME's remote-desktop interface, the
// gamepad's pointer, buttons, wheel and keys go through a remote-desktop session (no prompt),
// and the window operations GNOME offers clients no interface for (close, maximise, minimise,
// moving and sizing) are the session's own shortcuts sent through the same keyboard, on the
// window that has the focus. Which window that is and what program it belongs to come from
// the accessibility bus where it runs (platform/gnome/active_window.h).
#pragma once
#include "platform/services.h"

namespace platform::gnome {

// The part's row: the chosen session offers no simulated input and the session bus has the
// remote-desktop interface.
bool Serves(const Services& chosen);
void Provide(Services& set);

// The stand-in handle of the window that has the keyboard focus, whichever it is.
inline constexpr HWND kFocusedWindow = 0x5E000001;

}  // namespace platform::gnome
