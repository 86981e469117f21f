// Module-wide state of the application core that several modules read: the screen size
// (written by display geometry), the settings the main form's load fixes, and the main form's
// shared flags (each written by the module named beside it).
#pragma once
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace core {

// The state in one struct, so that its start values stand in one place and a reset reaches every
// field.
struct SharedState {
  // Size of the main window's back buffer: the primary monitor (display geometry).
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  // Centre of the primary monitor (display geometry).
  platform::POINT ScreenCentre{};

  // Key codes of walking (main form's load, then the settings): W, S, A, D by default.
  std::int32_t KeyForward = 87;
  std::int32_t KeyBack = 83;
  std::int32_t KeyLeft = 65;
  std::int32_t KeyRight = 68;
  // The map file (main form's load).
  std::string MapPath;

  // A gamepad is connected (gamepad).
  bool isconnected = false;
  // The world simulates and draws (frame loop).
  bool WorldActive = false;
  // The gamepad drives the desktop (frame loop).
  bool DesktopMode = false;
  // Gates for simulated input (shell watching).
  bool SimulateInput = false;
  bool PointerFrozen = false;
  // The gamepad's Back button is held (gamepad).
  bool BackHeld = false;
  // The next shot asks for a context menu (main form, icon activation).
  bool RightClickPending = false;
  // The window the right stick moves or sizes (input simulation).
  platform::HWND DragTarget = 0;
};
extern SharedState Shared;

// The fields under their own names.
inline int& ScreenWidth = Shared.ScreenWidth;
inline int& ScreenHeight = Shared.ScreenHeight;
inline platform::POINT& ScreenCentre = Shared.ScreenCentre;
inline std::int32_t& KeyForward = Shared.KeyForward;
inline std::int32_t& KeyBack = Shared.KeyBack;
inline std::int32_t& KeyLeft = Shared.KeyLeft;
inline std::int32_t& KeyRight = Shared.KeyRight;
inline std::string& MapPath = Shared.MapPath;
inline bool& isconnected = Shared.isconnected;
inline bool& WorldActive = Shared.WorldActive;
inline bool& DesktopMode = Shared.DesktopMode;
inline bool& SimulateInput = Shared.SimulateInput;
inline bool& PointerFrozen = Shared.PointerFrozen;
inline bool& BackHeld = Shared.BackHeld;
inline bool& RightClickPending = Shared.RightClickPending;
inline platform::HWND& DragTarget = Shared.DragTarget;

// Puts the core's state (this, the player's view of core/player_view.h and the random sequence
// of core/shared_routines.h) back to its start values: tests.
void ResetCoreState();

}  // namespace core
