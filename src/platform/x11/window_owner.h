// Who a window belongs to, for the actions that close windows and end programs: the desktop
// session's own windows, which are never touched, and the process that owns a window when
// the X server and the client agree on who it is.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/processes.h"

namespace platform::windowowner {

// The root window, a window that is gone, override-redirect or not managed (no WM_STATE),
// a dock or desktop window, and every window of the X client or the process behind the
// window manager (_NET_SUPPORTING_WM_CHECK), behind any dock or desktop window, or of the
// X server itself.
bool IsSessionWindow(Window w);

// The process that owns the window when every check agrees: the X server knows its pid
// (XRes), the process started before the window was first seen, _NET_WM_PID (where set) names
// the same pid, WM_CLIENT_MACHINE names this host, all of the process's user ids are ours, and
// the process itself holds a connection to this X server; its start time is the same before
// and after the checks. None otherwise, for a
// session window, for this process, and always when we run as root (which ends no process).
ProcessIdentity ConfirmedOwner(Window w);

// The pid the X server records for the client that owns the window (local clients only),
// 0 when unknown.
std::uint32_t ServerRecordedPid(Window w);

}  // namespace platform::windowowner
