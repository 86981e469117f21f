// Shell and foreground watching: not built yet; its operations do nothing.
#pragma once
#include "platform/types.h"

namespace desktop {

// Sets SimulateInput and PointerFrozen from the window (0: the foreground window).
inline void ClassifyForeground(platform::HWND) {}

}  // namespace desktop
