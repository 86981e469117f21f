// The process calls, forwarded to the back end in use.
#include "platform/process.h"

#include "platform/linux/linux_backends.h"
#include "platform/wayland/wayland_backends.h"

namespace platform {

namespace {
ProcessBackend* installed = nullptr;
}

ProcessBackend& Process() {
  return installed != nullptr ? *installed : LinuxProcess();
}
void UseProcessBackend(ProcessBackend* backend) {
  installed = backend;
}

std::string CommandLine() {
  return Process().CommandLine();
}
std::string ExeName() {
  return Process().ExeName();
}
std::string CurDir() {
  return Process().CurDir();
}
void ExitProcess(unsigned exitCode) {
  // No simulated button or key stays down after the program (X11's stay until the next start
  // releases them; a Wayland compositor gives nobody that chance).
  wayland::ReleaseSimulatedInput();
  Process().ExitProcess(exitCode);
}

}  // namespace platform
