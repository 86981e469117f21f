// The parsed key file of a desktop entry, shared by the linux back end's readers of entries.
#pragma once
#include <glib.h>

#include "platform/desktop_entry.h"

namespace platform {

struct DesktopEntry::Parsed {
  explicit Parsed(GKeyFile* parsedKeys) : keys(parsedKeys) {}
  ~Parsed() { g_key_file_free(keys); }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  GKeyFile* const keys;
};

}  // namespace platform
