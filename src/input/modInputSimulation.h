// The gamepad's control of the desktop through simulated input: clicks, key strokes, wheel
// steps and window actions on the window under the pointer or the window in front, each
// refusing the desktop's own windows, the sibling programs and the world window.
// Needs: shell watching (desktop/modShellWatch.h), platform pointer, keyboard, windows, shell
// windows and processes; from the main form what DesktopControlHost holds.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace input {

// What the actions need of the main form.
struct DesktopControlHost {
  platform::HWND hWnd = 0;                // the world window
  std::function<void()> Fire;             // the world's shot
  std::function<void()> ResetInputState;  // hands the gamepad to the desktop
  std::function<void()> MeasureScreen;    // refreshes the screen size and centre
  std::function<platform::POINT()> ScreenCentre;
  // Both sticks rest in their dead zones.
  std::function<bool()> SticksAtRest;
  // The main form's z-order change (show, activate) without moving or sizing.
  std::function<std::int32_t(platform::HWND hwnd, platform::HWND insertAfter, std::int32_t x,
                             std::int32_t y, std::int32_t cx, std::int32_t cy, bool show,
                             bool activate)>
      SetWindowZOrder;
};

// The simulation's state, with its start values (input/input_state.h resets it).
struct SimulationState {
  DesktopControlHost ControlHost;
  // A simulated left press is outstanding.
  bool SimLeftDown = false;
  // The window a close request is being sent to (0: none).
  platform::HWND PendingClose = 0;
  // Consecutive scroll steps with a trigger fully pressed.
  std::int32_t ScrollRun = 0;
  // Wheel units per unit of trigger difference before the halving (settings; 0.3 by default).
  double ScrollSpeed = 0.3;
};
extern SimulationState Simulation;
inline DesktopControlHost& ControlHost = Simulation.ControlHost;
inline bool& SimLeftDown = Simulation.SimLeftDown;
inline platform::HWND& PendingClose = Simulation.PendingClose;
inline std::int32_t& ScrollRun = Simulation.ScrollRun;
inline double& ScrollSpeed = Simulation.ScrollSpeed;

// The windows that closing, ending, reordering, moving and sizing leave alone (the world
// window aside, which each action treats in its own way): the desktop, the taskbar, the
// desktop worker, the root, the three sibling programs, and every window of the desktop
// session itself (the window manager's, any panel's or desktop window's, unmanaged ones).
bool IsRefusedWindow(platform::HWND w);

// A down / up.
void PadPrimaryPress();
void PadPrimaryRelease();
// B down; its desktop part; the stroke that moves the focus to the notification area.
void PadCancel();
void SendEscape();
void PressWinB();
// X down and its parts.
void PadCloseWindow();
void CloseWindowUnderCursor();
void KillWindowUnderCursor();
void CloseRequest();
// Y down: between the world and the desktop.
void ToggleDesktopMode();
// Start up.
void PadSecondaryClick();
// D-pad: 37 left, 38 up, 39 right, 40 down.
void PressArrowKey(std::int32_t vk);
// Left and right stick click.
void SendWindowBack();
void BringWindowFront();
// Right and left shoulder.
void MaximizeTarget();
void MinimizeTarget();
// One trigger-scroll step of the frame loop: the left trigger's (first) or the right's.
void ScrollFromTriggers(bool leftTrigger);
// Releases every simulated button still down and closes the keyboard on screen: when desktop
// mode ends, the controller goes away and the program ends.
void ReleaseSimulatedInput();

}  // namespace input
