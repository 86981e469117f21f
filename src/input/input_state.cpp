// The input module's state reset.
#include "input/input_state.h"

#include "input/clsXInput.h"
#include "input/modEventHook.h"
#include "input/modInputSimulation.h"
#include "input/modKeyHook.h"
#include "input/modWheel.h"

namespace input {

void ResetInputModuleState() {
  Pad = PadValues{};
  Simulation = SimulationState{};
  WheelDelta = 0;
  EventHookReceiver = {};
  KeyHookReceiver = nullptr;
}

}  // namespace input
