// GTK for the platform's own use (icon theme, theme colours, launching): started once on
// the current display.
#pragma once

namespace platform {

// Starts GTK once; false when it cannot open the display (callers then use their fallbacks).
bool EnsureGtk();

}  // namespace platform
