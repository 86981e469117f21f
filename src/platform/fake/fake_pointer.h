// An in-memory pointer for unit tests: a position, and the simulated mouse input recorded.
#pragma once
#include <vector>

#include "platform/pointer.h"

namespace platform::fake {

struct MouseEvent {
  std::uint32_t flags = 0;
  std::int32_t dx = 0, dy = 0, data = 0;
};

class FakePointer final : public PointerBackend {
 public:
  // Installs itself as the pointer back end for its lifetime.
  FakePointer();
  ~FakePointer() override;
  FakePointer(const FakePointer&) = delete;
  FakePointer& operator=(const FakePointer&) = delete;

  POINT position;
  bool readable = true;
  std::vector<MouseEvent> events;

  bool GetCursorPos(POINT* point) override;
  bool SetCursorPos(std::int32_t x, std::int32_t y) override;
  // Records the event; a move also moves the position.
  void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                   std::uintptr_t extraInfo) override;
};

}  // namespace platform::fake
