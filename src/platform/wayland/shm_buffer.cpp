// Shared-memory buffers through a memory file that the compositor maps.
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "platform/wayland/wayland_session.h"

namespace platform::wayland {

wl_buffer* ShmBuffer(const std::vector<std::uint32_t>& pixels, int width, int height) {
  const std::size_t bytes = pixels.size() * sizeof(std::uint32_t);
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
    return nullptr;
  const int fd = memfd_create("tarvel-picture", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  const bool sized = ftruncate(fd, static_cast<off_t>(bytes)) == 0;
  void* map = sized ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (map == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::memcpy(map, pixels.data(), bytes);
  munmap(map, bytes);
  wl_shm_pool* pool = wl_shm_create_pool(Session().shm, fd, static_cast<std::int32_t>(bytes));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace platform::wayland
