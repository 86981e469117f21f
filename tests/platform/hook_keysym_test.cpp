// The keysym each key stands for in the key hooks under Wayland's keymaps: the Latin letter of
// the key in every layout group of a layout list, whichever group is in use, where the group's
// own keysym has no virtual-key code; a Latin layout's own letters stay its own.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/wayland/wayland_seat.h"

namespace {

TEST(HookKeysym, EachKeyIsItsLatinLetterInEveryGroupOfTheLayouts) {
  struct Case {
    const char* layouts;
    unsigned key;  // evdev code
    xkb_keysym_t keysym;
  } cases[] = {
      {"us", KEY_W, XKB_KEY_w},
      {"ru,us", KEY_W, XKB_KEY_w},
      {"us,ru", KEY_W, XKB_KEY_w},
      {"ru", KEY_W, XKB_KEY_Cyrillic_tse},  // no Latin group: the key's own keysym
      {"de,ru", KEY_Y, XKB_KEY_z},          // the German layout's own letter, not the key's name
      {"ru,de", KEY_Y, XKB_KEY_z},
      {"gr,us", KEY_UP, XKB_KEY_Up},
  };
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  ASSERT_NE(context, nullptr);
  for (const Case& c : cases) {
    const xkb_rule_names names{"evdev", "pc105", c.layouts, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ASSERT_NE(keymap, nullptr) << c.layouts;
    for (xkb_layout_index_t group = 0; group < xkb_keymap_num_layouts(keymap); ++group)
      EXPECT_EQ(platform::wayland::HookKeysym(keymap, c.key + 8, group), c.keysym)
          << c.layouts << ", group " << group << ", key " << c.key;
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
}

}  // namespace
