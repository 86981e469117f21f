// tarvel_content ASSETS OUT: makes the data folder (map, geometry, height file, pictures,
// meshes, sounds) in OUT from the readable sources in ASSETS. The same sources always give
// the same bytes.
#include <cstdio>
#include <exception>
#include <string>

#include "geometry.h"
#include "mesh.h"
#include "recipe.h"
#include "sounds.h"
#include "terrain.h"
#include "textures.h"

using namespace content;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarvel_content ASSETS OUT\n");
    return 2;
  }
  const std::string assets = argv[1], out = argv[2];
  try {
    WriteFileBytes(out + "/Maps/Quits.map", ReadFileBytes(assets + "/maps/Quits.map"));
    WriteFileBytes(out + "/Maps/quits.gmap",
                   EncodeGeometry(CompileGeometry(ReadRecipe(assets + "/maps/quits.geo"))));
    MakeTerrain(ReadRecipe(assets + "/maps/terrain.txt"), out + "/Maps/quits.hmap", out);
    MakeTextures(ReadRecipe(assets + "/textures/textures.txt"), out);
    MakeMeshes(ReadRecipe(assets + "/meshes/meshes.txt"), out);
    MakeSounds(ReadRecipe(assets + "/sounds/sounds.txt"), out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarvel_content: %s\n", e.what());
    return 1;
  }
  return 0;
}
