// The process calls, forwarded to the back end in use.
#include "platform/process.h"

#include "platform/linux/linux_backends.h"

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
  Process().ExitProcess(exitCode);
}

}  // namespace platform
