// The test machine (tests/machine/run) from a test: a whole test case runs inside an emulated PC
// with a real display device and uinput, and its outcome, output and console come back here.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

struct MachineOptions {
  bool systemd = false;  // systemd as init: logind sessions, as a display manager makes them
  int timeoutS = 480;    // for the command once it runs
  std::string screen = "1024x768";
  std::string gpu = "virtio-vga";  // or qxl-vga (see tests/machine/run)
};

struct MachineRun {
  int status = -1;     // the command's status; 125 when the machine could not run it
  std::string output;  // the command's output and the runner's own messages
  std::string dir;     // the share: output.log, console.log and whatever the command wrote
};

// Boots the machine, runs argv inside as root and waits for the result. dir is emptied first.
MachineRun RunInMachine(const std::vector<std::string>& argv, const std::string& dir,
                        const MachineOptions& options = {});

// True inside the test machine.
bool InTestMachine();
// Inside the machine: the share, where files a test writes come back to the host.
std::string MachineShare();

// From a test case on this machine: runs the same test case inside the test machine and
// fails it (with the output and where the console log and pictures are) unless it passed
// there. The share is kept under the test program's folder, machine/<suite>.<test>/.
void ExpectPassesInMachine(const MachineOptions& options = {});

}  // namespace testsupport
