// The real message loop: ppoll(2) over the registered descriptors with the next timer
// deadline as timeout, CLOCK_MONOTONIC for time.
#pragma once
#include "platform/loop.h"

namespace platform {

// The process-wide linux loop (created on first use).
LoopBackend& LinuxLoop();

}  // namespace platform
