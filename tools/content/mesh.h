// The icon box model: a card-shaped box whose front and back show the whole icon picture,
// written as a .mesh file (vertex count, index count, 32-byte vertices, 16-bit indices).
#pragma once
#include <string>
#include <vector>

#include "recipe.h"

namespace content {

void MakeMeshes(const std::vector<Line>& source, const std::string& outDir);

}  // namespace content
