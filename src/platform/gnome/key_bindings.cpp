// Accelerators read through GSettings (the schema looked up first: a missing one would abort)
// and parsed as the toolkit parses them.
#include "platform/gnome/key_bindings.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace platform::gnome {

std::optional<Shortcut> ParseAccelerator(const std::string& accelerator) {
  guint key = 0;
  GdkModifierType mods = static_cast<GdkModifierType>(0);
  gtk_accelerator_parse(accelerator.c_str(), &key, &mods);
  if (key == 0) return std::nullopt;
  Shortcut s;
  const struct {
    GdkModifierType mask;
    std::uint32_t keysym;
  } kModifiers[] = {{GDK_SUPER_MASK, GDK_KEY_Super_L},
                    {GDK_CONTROL_MASK, GDK_KEY_Control_L},
                    {GDK_MOD1_MASK, GDK_KEY_Alt_L},
                    {GDK_SHIFT_MASK, GDK_KEY_Shift_L}};
  for (const auto& m : kModifiers)
    if ((mods & m.mask) != 0) s.modifiers.push_back(m.keysym);
  s.key = key;
  return s;
}

std::optional<Shortcut> WmBinding(const char* name) {
  constexpr const char* kSchema = "org.gnome.desktop.wm.keybindings";
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source != nullptr ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
  if (schema == nullptr) return std::nullopt;
  const bool has = g_settings_schema_has_key(schema, name) == TRUE;
  g_settings_schema_unref(schema);
  if (!has) return std::nullopt;
  GSettings* settings = g_settings_new(kSchema);
  gchar** accelerators = g_settings_get_strv(settings, name);
  std::optional<Shortcut> found;
  for (gchar** a = accelerators; a != nullptr && *a != nullptr && !found; ++a)
    found = ParseAccelerator(*a);
  g_strfreev(accelerators);
  g_object_unref(settings);
  return found;
}

}  // namespace platform::gnome
