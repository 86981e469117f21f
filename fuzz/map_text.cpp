// Fuzz target of the map file's text: any lines give values within the tables.
#include <cstdlib>

#include "input_file.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  world::ResetWorldState();
  world::clsMap map;
  map.LoadMap(fuzzsupport::WriteInput("text.map", data, size));
  if (world::TexAnchor[1] != 0 && world::TexAnchor[1] != 1) std::abort();
  map.Free();
  return 0;
}
