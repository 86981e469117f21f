// Storage of the key tables.
#include "app/key_tables.h"

namespace app {

KeyTable KeyState;
KeyTable PadKeyState;

void ClearPadKeys() {
  for (std::int32_t vk = KeyTable::First; vk <= KeyTable::Last; ++vk) PadKeyState.Set(vk, false);
}

}  // namespace app
