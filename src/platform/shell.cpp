// The shell calls, forwarded to the back end in use.
#include "platform/shell.h"

#include "platform/services.h"

namespace platform {

ShellBackend& Shell() {
  return Service(&Services::shell);
}

std::intptr_t ShellExecuteA(HWND owner, const std::string& operation, const std::string& file,
                            const std::string& parameters, const std::string& directory,
                            int showCmd) {
  return Shell().ShellExecuteA(owner, operation, file, parameters, directory, showCmd);
}

}  // namespace platform
