// The gamepad's input simulation for other programs: not built yet; its operations do nothing.
#pragma once

namespace input {

// One trigger-scroll step: the left trigger's (true, first) or the right trigger's.
inline void ScrollFromTriggers(bool /*leftTrigger*/) {}

}  // namespace input
