// Where start-up time goes: with TARVEL_REPORT_STARTUP=1 in the environment, each step the
// program names writes "tarvel: start-up STEP MS ms" (milliseconds since the step before; the
// first since the process started) to standard error, up to the first presented frame.
#pragma once

namespace platform {

// Ends the step running since the last call (or since the process started) under this name.
void StartupStep(const char* name);
// Ends the last step under this name and the report (later calls write nothing), and gives
// the memory the start-up freed (its files, decoded pictures, worker threads' heaps) back to
// the system.
void StartupDone(const char* name);

}  // namespace platform
