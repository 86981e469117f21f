// Fuzz target of the settings file: any bytes give settings (defaults where a line is bad) and
// warnings, never a crash, and the settings in force read back from their own printed file to
// the same values without a warning.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "app/settings.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const app::SettingsRead read =
      app::ReadSettings(fuzzsupport::WriteInput("tarvel.conf", data, size));
  std::ostringstream printed;
  app::PrintSettings(read.values, printed);
  const std::string text = printed.str();
  const app::SettingsRead again = app::ReadSettings(fuzzsupport::WriteInput(
      "printed.conf", reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!(again.values == read.values) || !again.warnings.empty() || again.refused) std::abort();
  return 0;
}
