// The termination signals: a byte through a pipe wakes the message loop, which calls the
// main form's close. A main thread that does not come back to the loop (a call that waits for
// good) does not keep the program alive: 3 s after the first signal a watcher thread ends the
// process with status 0; the display's claim and the X connections go with it.
#include "platform/termination.h"

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

#include "platform/loop.h"

namespace platform {

namespace {

int terminationPipe[2] = {-1, -1};
sem_t terminationSeen;

void OnTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(terminationPipe[1], &byte, 1);
  sem_post(&terminationSeen);  // async-signal-safe
  errno = saved;
}

// Waits for the first signal, then gives the loop 3 s to end the program.
void EndAfterGrace() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);  // the signals go to the main thread
  while (sem_wait(&terminationSeen) != 0) {
  }
  timespec grace{3, 0};
  while (nanosleep(&grace, &grace) != 0 && errno == EINTR) {
  }
  _exit(0);
}

}  // namespace

void WatchTermination(std::function<void()> close) {
  if (terminationPipe[0] >= 0 || pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  sem_init(&terminationSeen, 0, 0);
  std::thread(EndAfterGrace).detach();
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
