// Paints a form picture (background, boxes, labels) into 32-bit pixels with Cairo and Pango.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/forms.h"

namespace platform {

// width x height pixels, 0xAARRGGBB in memory order of the native word (row 0 at the top).
std::vector<std::uint32_t> PaintPicture(const FormPicture& picture, int width, int height);

}  // namespace platform
