// Fuzz target of the desktop-entry trust check: any bytes as a .desktop file give trusted or
// not, never a crash. The check only reads; nothing is launched.
#include <sys/stat.h>

#include <cstdint>

#include "input_file.h"
#include "platform/launch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzsupport::WriteInput("entry.desktop", data, size);
  chmod(path.c_str(), 0700);
  platform::IsTrustedLauncher(path);
  return 0;
}
