// The test machine itself: a command runs as root in a machine with a display device and
// uinput, its output, its status and the files it writes to the share come back with the
// console log; a command over its limit is ended with status 124, and a machine that cannot
// boot ends the run with status 125 and says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "support/temp_folder.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each display device the machine offers comes up as a KMS device (named by the driver of its
// PCI function).
TEST(TestMachine, RunsACommandWithADisplayDeviceAndUinputAndBringsBackItsResults) {
  for (const auto& [gpu, driver] :
       {std::pair<std::string, std::string>{"virtio-vga", "virtio-pci"}, {"qxl-vga", "qxl"}}) {
    SCOPED_TRACE(gpu);
    testsupport::TempFolder tmp("machine");
    const auto run = testsupport::RunInMachine(
        {"sh", "-c",
         "id -u; test -c /dev/dri/card0 && echo display; test -c /dev/uinput && echo uinput; "
         "cat /sys/class/drm/card0-*/modes | head -n 1; basename \"$(readlink "
         "/sys/class/drm/card0/device/driver)\"; echo written >\"$TARVEL_MACHINE_OUT/a\"; "
         "exit 3"},
        tmp.Path() + "/out", {.systemd = false, .timeoutS = 120, .screen = "800x600", .gpu = gpu});
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("0\ndisplay\nuinput\n800x600\n" + driver + "\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(ReadAll(run.dir + "/a"), "written\n");
    EXPECT_NE(ReadAll(run.dir + "/console.log").find("TARVEL-MACHINE-DONE 3"), std::string::npos);
  }
}

TEST(TestMachine, WithSystemdAUserGetsALogindSessionOnTheSeat) {
  testsupport::TempFolder tmp("machine");
  // What a display manager does: a session of an unprivileged user on seat0 through PAM.
  const auto run = testsupport::RunInMachine(
      {"sh", "-c",
       "useradd -m machine-user && XDG_SEAT=seat0 XDG_VTNR=1 XDG_SESSION_TYPE=wayland "
       "XDG_SESSION_CLASS=user runuser -l machine-user -c 'loginctl show-session "
       "\"$XDG_SESSION_ID\" -p Seat -p Type -p Active -p Remote'"},
      tmp.Path() + "/out", {.systemd = true, .timeoutS = 120});
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* property : {"Seat=seat0\n", "Type=wayland\n", "Active=yes\n", "Remote=no\n"})
    EXPECT_NE(run.output.find(property), std::string::npos) << property << run.output;
}

TEST(TestMachine, ACommandOverItsLimitEndsWithStatus124) {
  testsupport::TempFolder tmp("machine");
  const auto run = testsupport::RunInMachine({"sleep", "600"}, tmp.Path() + "/out",
                                             {.systemd = false, .timeoutS = 5});
  EXPECT_EQ(run.status, 124) << run.output;
  EXPECT_NE(run.output.find("the command was ended after its limit of 5 s"), std::string::npos)
      << run.output;
}

TEST(TestMachine, AMachineThatCannotBootSaysWhy) {
  testsupport::TempFolder tmp("machine");
  const std::string notKernel = tmp.Path() + "/vmlinuz";
  std::ofstream(notKernel) << "not a kernel\n";
  setenv("TARVEL_MACHINE_KERNEL", notKernel.c_str(), 1);
  const auto run = testsupport::RunInMachine({"true"}, tmp.Path() + "/out");
  unsetenv("TARVEL_MACHINE_KERNEL");
  EXPECT_EQ(run.status, 125) << run.output;
  EXPECT_NE(run.output.find("test machine: the machine stopped before reaching the command"),
            std::string::npos)
      << run.output;
}

}  // namespace
