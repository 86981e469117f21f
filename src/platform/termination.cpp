// The termination signals: a byte through a pipe wakes the message loop, which calls the
// main form's close.
#include "platform/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "platform/loop.h"

namespace platform {

namespace {

int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(terminationPipe[1], &byte, 1);
}

}  // namespace

void WatchTermination(std::function<void()> close) {
  if (terminationPipe[0] >= 0 || pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  AddLoopSource(terminationPipe[0], [close] {
    char buffer[16];
    while (read(terminationPipe[0], buffer, sizeof buffer) > 0) {
    }
    if (close) close();
  });
  struct sigaction action {};
  action.sa_handler = &OnTerminationSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace platform
