// The keyboard on screen of the services in use (an optional service: no session must give it).
#include "platform/screen_keyboard.h"

#include "platform/services.h"

namespace platform {

ScreenKeyboardBackend* ScreenKeyboard() {
  if (auto* b = services_detail::Installed().screenKeyboard) return b;
  return services_detail::Chosen().screenKeyboard;
}

}  // namespace platform
