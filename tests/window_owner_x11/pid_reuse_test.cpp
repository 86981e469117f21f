// A window whose maker ended while a process it handed its X connection to kept that connection
// open, and whose pid a program started later took: the later program is not the window's owner
// (it started after the window was first seen), though the server's record, _NET_WM_PID, the
// host, the user and "holds a connection to this server" all name it. The check runs in a PID
// namespace of its own (with its X server and window manager inside), where root can choose the
// pid the next process gets; the windows, the programs and the check run as an unprivileged
// user, as the program never ends a process when it runs as root.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/x11/window_owner.h"
#include "platform/x11/x11.h"
#include "support/process.h"
#include "support/unprivileged.h"
#include "support/xserver.h"

namespace {

constexpr const char* kInside = "TARVEL_PID_REUSE_TEST_INSIDE";

// Makes a managed window as this host's client with _NET_WM_PID, forks a keeper that holds the
// connection for good, writes the window's id to out and ends once a byte comes on go.
[[noreturn]] void Maker(int out, int go) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) _exit(2);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 100, 80, 0, 0, 0);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  XTextProperty machine;
  char* hosts[] = {host};
  XStringListToTextProperty(hosts, 1, &machine);
  XSetWMClientMachine(d, w, &machine);
  XFree(machine.value);
  const long pid = getpid();
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(d, w);
  XSync(d, False);
  if (fork() == 0) {  // the keeper: the connection stays open after the maker ends
    for (int fd = 0; fd < 1024; ++fd)
      if (fd != ConnectionNumber(d)) close(fd);
    for (;;) pause();
  }
  if (write(out, &w, sizeof w) != sizeof w) _exit(2);
  char byte;
  [[maybe_unused]] ssize_t n = read(go, &byte, 1);
  _exit(0);
}

TEST(PidReuse, AProgramThatStartedAfterTheWindowWasFirstSeenIsNotItsOwner) {
  if (std::getenv(kInside) == nullptr) {
    if (geteuid() != 0) GTEST_SKIP() << "choosing a pid needs root in a PID namespace";
    testsupport::Process probe({"/usr/bin/unshare", "-fp", "--mount-proc", "/bin/true"});
    const std::optional<int> probed = probe.Wait(60000);
    if (!probed || *probed != 0) GTEST_SKIP() << "no PID namespaces here (unshare refused)";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    testsupport::Process inside(
        {"/usr/bin/unshare", "-fp", "--mount-proc", self, "--gtest_filter=PidReuse.*"},
        {std::string(kInside) + "=1"});
    EXPECT_EQ(inside.Wait(300000), 0);
    return;
  }
  // Inside: root gives the next process the pid the unprivileged check asks for (0 ends the
  // service); whatever is left ends with the namespace. The X server is the check's own, as a
  // user's server is the user's.
  int ask[2], told[2];
  ASSERT_EQ(pipe(ask), 0);
  ASSERT_EQ(pipe(told), 0);
  std::thread pidPicker([&] {
    for (pid_t next = 0; read(ask[0], &next, sizeof next) == sizeof next && next != 0;) {
      std::ofstream("/proc/sys/kernel/ns_last_pid") << next - 1;
      const char done = 1;
      if (write(told[1], &done, 1) != 1) break;
    }
  });
  EXPECT_TRUE(testsupport::RunAsUnprivilegedUser([&] {
    // Dumpable again after the change of user, as a program the user starts is: its /proc
    // entries (and its children's) are its user's to read.
    prctl(PR_SET_DUMPABLE, 1);
    testsupport::XServer server(true, 320, 240);
    ASSERT_TRUE(server.Ok());
    server.Export();
    ASSERT_NE(platform::x11::Connection(), nullptr);  // the world's: it sees windows from now on
    int made[2], go[2];
    ASSERT_EQ(pipe(made), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t maker = fork();
    if (maker == 0) Maker(made[1], go[0]);
    Window w = 0;
    ASSERT_EQ(read(made[0], &w, sizeof w), static_cast<ssize_t>(sizeof w));
    ASSERT_TRUE(testsupport::WaitUntil(testsupport::kStateMs,
                                       [&] { return platform::x11::HasWmState(w); }));
    // While the maker runs, every check names it.
    EXPECT_EQ(platform::windowowner::ConfirmedOwner(w).processId,
              static_cast<std::uint32_t>(maker));
    const char byte = 1;
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    ASSERT_EQ(waitpid(maker, nullptr, 0), maker);
    // A program with the maker's pid, started once the clock of process start times has
    // passed the window's first sighting by more than its tolerance, with a connection of its own.
    const std::uint64_t seen = platform::x11::FirstSeen(w);
    ASSERT_TRUE(testsupport::WaitUntil(testsupport::kStateMs, [&] {
      timespec now{};
      clock_gettime(CLOCK_BOOTTIME, &now);
      const auto hz = static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
      return now.tv_sec * hz + now.tv_nsec * hz / 1000000000 > seen + 3;
    }));
    ASSERT_EQ(write(ask[1], &maker, sizeof maker), static_cast<ssize_t>(sizeof maker));
    char done;
    ASSERT_EQ(read(told[0], &done, 1), 1);
    int connected[2];
    ASSERT_EQ(pipe(connected), 0);
    const pid_t taker = fork();
    if (taker == 0) {
      Display* d = XOpenDisplay(nullptr);
      if (d == nullptr || write(connected[1], &byte, 1) != 1) _exit(2);
      for (;;) pause();
    }
    ASSERT_EQ(taker, maker) << "the pid was not given again";
    ASSERT_EQ(read(connected[0], &done, 1), 1);
    EXPECT_EQ(platform::windowowner::ConfirmedOwner(w).processId, 0u)
        << "the later program counts as the window's owner";
    kill(taker, SIGKILL);
    waitpid(taker, nullptr, 0);
  }));
  const pid_t stop = 0;
  ASSERT_EQ(write(ask[1], &stop, sizeof stop), static_cast<ssize_t>(sizeof stop));
  pidPicker.join();
}

}  // namespace
