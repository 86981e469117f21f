// The services every session on Linux shares: the ppoll loop, /proc and spawning, GIO
// launching, SDL's game controllers.
#include "platform/linux/linux_backends.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/sdl_gamepad.h"

namespace platform::linux_shared {

void Provide(Services& set) {
  set.loop = &LinuxLoop();
  set.process = &LinuxProcess();
  set.shell = &LinuxShell();
  set.gamepad = &SdlGamepad();
}

}  // namespace platform::linux_shared
