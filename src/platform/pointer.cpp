// The pointer calls, forwarded to the back end in use.
#include "platform/pointer.h"

#include "platform/services.h"

namespace platform {

PointerBackend& Pointer() {
  return Service(&Services::pointer);
}

bool GetCursorPos(POINT* point) {
  return point != nullptr && Pointer().GetCursorPos(point);
}
bool SetCursorPos(std::int32_t x, std::int32_t y) {
  return Pointer().SetCursorPos(x, y);
}
void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                 std::uintptr_t extraInfo) {
  Pointer().mouse_event(flags, dx, dy, data, extraInfo);
}
std::uintptr_t GetMessageExtraInfo() {
  return 0;
}

}  // namespace platform
