// The window manager's own shortcuts of a GNOME session (org.gnome.desktop.wm.keybindings), so
// that actions the session offers no interface for are done as the user's keys do them: each
// binding's first accelerator as the keysyms to hold (modifiers first) and the key to strike.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::gnome {

struct Shortcut {
  std::vector<std::uint32_t> modifiers;  // keysyms, held in this order
  std::uint32_t key = 0;                 // keysym
};

// An accelerator as GSettings stores it ("<Alt>F4", "<Super><Shift>Up"); nothing for an empty
// or unreadable one.
std::optional<Shortcut> ParseAccelerator(const std::string& accelerator);
// The binding's first accelerator that parses; nothing where the schema or key is missing or
// the binding is disabled.
std::optional<Shortcut> WmBinding(const char* name);

}  // namespace platform::gnome
