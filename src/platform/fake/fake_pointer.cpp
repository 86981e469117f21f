// The in-memory pointer.
#include "platform/fake/fake_pointer.h"

#include "platform/services.h"

namespace platform::fake {

FakePointer::FakePointer() {
  UseService(&Services::pointer, this);
}
FakePointer::~FakePointer() {
  UseService(&Services::pointer, nullptr);
}

bool FakePointer::GetCursorPos(POINT* point) {
  if (!readable) return false;
  *point = position;
  return true;
}

bool FakePointer::SetCursorPos(std::int32_t x, std::int32_t y) {
  position = POINT{x, y};
  return true;
}

void FakePointer::mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy,
                              std::int32_t data, std::uintptr_t) {
  events.push_back(MouseEvent{flags, dx, dy, data});
  if ((flags & MOUSEEVENTF_MOVE) != 0) {
    position.x += dx;
    position.y += dy;
  }
}

}  // namespace platform::fake
