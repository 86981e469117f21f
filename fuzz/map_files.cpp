// Fuzz target of the map loader: the input is the geometry file of a fixed map file; any
// bytes give a bounded world (sectors the file can hold, batches within 16-bit indices).
#include <cstdlib>
#include <filesystem>

#include "input_file.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string mapPath = [] {
    std::filesystem::create_directories(fuzzsupport::Folder() + "/3DEngine/maps");
    const std::string text = "gmap fuzz.gmap\ntex1 50a\n";
    return fuzzsupport::WriteInput("3DEngine/maps/fuzz.map",
                                   reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }();
  fuzzsupport::WriteInput("3DEngine/maps/fuzz.gmap", data, size);
  world::ResetWorldState();
  world::clsMap map;
  map.LoadMap(mapPath);
  if (static_cast<std::size_t>(world::SectorCount) > size / 16) std::abort();
  for (int group = 0; group <= world::DoorCount; ++group) {
    for (int slot = 1; slot <= 9; ++slot) {
      for (const world::MapBatch& b : map.Batches(slot, group)) {
        if (b.VertexCount > world::clsMap::MaxBatchVertices) std::abort();
      }
    }
  }
  map.Free();
  return 0;
}
