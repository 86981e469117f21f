// The X11 session's back ends of the platform's desktop services, each created on first use and
// kept for the whole process.
#pragma once
#include "platform/forms.h"
#include "platform/monitors.h"
#include "platform/pointer.h"
#include "platform/session.h"
#include "platform/windows.h"

namespace platform {

MonitorBackend& LinuxMonitors();
PointerBackend& LinuxPointer();
WindowBackend& LinuxWindows();
FormBackend& LinuxForms();
SessionBackend& LinuxSession();

namespace x11 {
// See platform::ReleaseHeldSimulatedInput.
void ReleaseXTestDevices();
}  // namespace x11

}  // namespace platform
