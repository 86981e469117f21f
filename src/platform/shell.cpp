// The shell calls, forwarded to the back end in use.
#include "platform/shell.h"

#include "platform/linux/linux_backends.h"
#include "platform/wayland/wayland_forms.h"

namespace platform {

namespace {
ShellBackend* installed = nullptr;
}

ShellBackend& Shell() {
  return installed != nullptr ? *installed : LinuxShell();
}
void UseShellBackend(ShellBackend* backend) {
  installed = backend;
}

std::intptr_t ShellExecuteA(HWND owner, const std::string& operation, const std::string& file,
                            const std::string& parameters, const std::string& directory,
                            int showCmd) {
  const std::intptr_t result =
      Shell().ShellExecuteA(owner, operation, file, parameters, directory, showCmd);
  // In a Wayland session the world's surface holds the keyboard; what was started gets it.
  if (result > 32) wayland::LetKeyboardGo();
  return result;
}

}  // namespace platform
