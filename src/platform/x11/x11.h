// The platform's own X11 connection (separate from SDL's): opened on first use, watched by
// the message loop, with atoms interned once, typed property reads and X errors caught so a
// window that vanished between two requests costs a failed call, never the process.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

// The connection, or nullptr when no display can be opened.
Display* Connection();
Window Root();
Atom AtomOf(const char* name);

// Calls handler with every event that arrives on the connection (on the message loop).
void AddEventHandler(std::function<void(XEvent&)> handler);

// Runs requests with X errors caught; true when none of them failed. (Requests with a reply
// report their own failure and need no such check.)
bool Checked(const std::function<void()>& requests);

// Property reads; empty when the property is missing or of another type or format.
std::vector<long> CardinalList(Window w, const char* property, Atom type);
std::optional<Window> WindowProperty(Window w, const char* property);
std::vector<Atom> AtomList(Window w, const char* property);
std::string TextProperty(Window w, const char* property);
// When the window was first seen, in clock ticks since boot (the clock of process start times):
// when the root got it as a child, or when the connection opened for a window made before.
std::uint64_t FirstSeen(Window w);

// The window manager manages the window: it gave it WM_STATE.
bool HasWmState(Window w);

// True when the window manager announces the atom in _NET_SUPPORTED.
bool Supported(const char* atom);

// Sends a client message to the root window, as EWMH requests are sent.
void SendRootMessage(Window w, const char* messageType, long d0, long d1 = 0, long d2 = 0,
                     long d3 = 0, long d4 = 0);

}  // namespace platform::x11
