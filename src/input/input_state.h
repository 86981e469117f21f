// The input module's process-wide state put back to its start values: the gamepad's reading and
// dead zone (input/clsXInput.h), the input simulation's state (input/modInputSimulation.h), the
// wheel's last delta and the hooks' receivers. Tests call it between cases: cleared, the
// receivers cannot reach a form that is gone.
#pragma once

namespace input {

void ResetInputModuleState();

}  // namespace input
