// The US keyboard layout of the keyboards this program makes, and its key codes.
#include "platform/linux/us_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include "platform/linux/keysym_vk.h"

namespace platform::linux_shared {

xkb_keymap* UsKeymap() {
  static xkb_keymap* keymap = [] {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr) return static_cast<xkb_keymap*>(nullptr);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* made = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    return made;
  }();
  return keymap;
}

std::uint32_t UsKeyCode(std::uint32_t vk) {
  xkb_keymap* keymap = UsKeymap();
  const auto keysym = static_cast<xkb_keysym_t>(x11::KeysymFromVirtualKey(vk));
  if (keymap == nullptr || keysym == XKB_KEY_NoSymbol) return 0;
  for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap);
       ++code) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) > 0 && syms[0] == keysym)
      return code;
  }
  return 0;
}

}  // namespace platform::linux_shared
