// Storage of the application core's shared state.
#include "core/shared_state.h"

namespace app {

int ScreenWidth = 0;
int ScreenHeight = 0;
platform::POINT ScreenCentre;
std::int32_t KeyForward = 87;
std::int32_t KeyBack = 83;
std::int32_t KeyLeft = 65;
std::int32_t KeyRight = 68;
std::string MapPath;
bool isconnected = false;
bool WorldActive = false;
bool DesktopMode = false;
bool SimulateInput = false;
bool PointerFrozen = false;
bool BackHeld = false;
bool RightClickPending = false;
platform::HWND DragTarget = 0;

}  // namespace app
