// GNOME's remote-desktop interface (org.gnome.Mutter.RemoteDesktop on the session bus): one
// session of its own, started on first use, through which pointer motion, buttons, wheel
// steps and key symbols reach every program, as from a device of the compositor's own. Calls
// go out without waiting for their answers, in order on one connection.
#pragma once
#include <cstdint>

namespace platform::gnome {

// True when the session bus has the interface (asked once).
bool RemoteDesktopOffered();
// Starts the session (once); false, with one line on standard error, when it cannot.
bool StartRemoteDesktop();
void PointerMotion(double dx, double dy);
// Linux input button codes (BTN_LEFT ...).
void PointerButton(std::int32_t button, bool down);
// Whole wheel notches, positive towards the user (vertical) or to the right.
void PointerWheel(bool horizontal, std::int32_t notches);
void KeySym(std::uint32_t keysym, bool down);

}  // namespace platform::gnome
