// The termination signals on a real process: a main thread that never comes back to the message
// loop (a read that waits for good) still lets SIGTERM, SIGINT and SIGHUP end the program, with
// status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/termination.h"
#include "support/process.h"

namespace {

TEST(Termination, EachSignalEndsAProgramWhoseMainThreadIsStuckWithStatusZero) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    int ready[2], never[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(never), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::WatchTermination([] { _exit(3); });  // the loop never runs: never called
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(2);
      char got;
      [[maybe_unused]] ssize_t n = read(never[0], &got, 1);  // no one ever writes
      _exit(4);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(kill(child, signal), 0);
    int status = -1;
    const bool ended = testsupport::WaitUntil(
        testsupport::kStateMs, [&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the program went on after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {ready[0], never[0], never[1]}) close(fd);
  }
}

}  // namespace
