// The process calls, forwarded to the back end in use.
#include "platform/process.h"

#include "platform/services.h"
#include "platform/session.h"

namespace platform {

ProcessBackend& Process() {
  return Service(&Services::process);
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
  // releases them).
  Session().BeforeExit();
  Process().ExitProcess(exitCode);
}

}  // namespace platform
