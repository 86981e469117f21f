// Pictures for the compositor: a shared-memory buffer holding our pixels.
#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <vector>

namespace platform::wayland {

// A buffer of width x height pixels (0xAARRGGBB in the native word, the alpha ignored); nullptr
// when the memory cannot be had.
wl_buffer* ShmBuffer(const std::vector<std::uint32_t>& pixels, int width, int height);

}  // namespace platform::wayland
