// The linux back ends of the services both sessions share (processes, launching), each created
// on first use and kept for the whole process.
#pragma once
#include "platform/process.h"
#include "platform/services.h"
#include "platform/shell.h"

namespace platform {

ProcessBackend& LinuxProcess();
ShellBackend& LinuxShell();

namespace linux_shared {
// Points the shared fields (loop, process, shell, gamepad) at the linux back ends.
void Provide(Services& set);
}  // namespace linux_shared

}  // namespace platform
