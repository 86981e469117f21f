// The generated pictures: map materials (colour and normal map), sky, sun, buttons, the
// effect and head-up display pictures. Each "texture" line of the source names a pattern
// and its parameters.
#pragma once
#include <string>
#include <vector>

#include "recipe.h"

namespace content {

// Makes every picture of the source under outDir (paths in the source are relative to it).
void MakeTextures(const std::vector<Line>& source, const std::string& outDir);

}  // namespace content
