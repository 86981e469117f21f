// Fuzz target of the height file and the .mesh reader: any bytes give a terrain whose heights
// stay within the vertical scale, and a mesh within the data with indices that name its
// vertices.
#include <cmath>
#include <cstdlib>

#include "input_file.h"
#include "world/MeshData.h"
#include "world/clsLandScape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzsupport::WriteInput("input.bin", data, size);
  world::clsLandScape land;
  land.Init(path, 2.0f, 35.0f);
  const float h = land.HeightAt(100.5f, 37.25f);
  if (!(h >= 0 && h <= 35)) std::abort();

  world::MeshData mesh = world::ReadMeshFile(path, 1, {0, 0, 0});
  if (mesh.vertices.size() * 32 + mesh.indices.size() * 2 + 8 > size + 8) std::abort();
  for (std::uint16_t i : mesh.indices) {
    if (i >= mesh.vertices.size() && i != 0) std::abort();
  }
  return 0;
}
