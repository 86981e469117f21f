// The linux back ends of the platform's desktop services, each created on first use and kept
// for the whole process.
#pragma once
#include "platform/forms.h"
#include "platform/monitors.h"
#include "platform/pointer.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/shell.h"
#include "platform/windows.h"

namespace platform {

ProcessBackend& LinuxProcess();
ShellBackend& LinuxShell();
MonitorBackend& LinuxMonitors();
PointerBackend& LinuxPointer();
WindowBackend& LinuxWindows();
FormBackend& LinuxForms();
SessionBackend& LinuxSession();

}  // namespace platform
