// Storage of the application core's shared state.
#include "app/shared_state.h"

namespace app {

int ScreenWidth = 0;
int ScreenHeight = 0;
bool isconnected = false;
bool WorldActive = false;
bool DesktopMode = false;
bool SimulateInput = false;
bool PointerFrozen = false;
bool BackHeld = false;
bool RightClickPending = false;
platform::HWND DragTarget = 0;
bool KeyLeft = false;
bool KeyRight = false;

}  // namespace app
