// Fuzz target of the sound file reader: any bytes give a bounded result or none, never a
// crash, and never more than the bound the reader states.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sound/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  auto bytes = sound::ReadSound(in);
  if (bytes && bytes->size() > sound::kMaxSoundBytes) std::abort();
  return 0;
}
