// SIGTERM, SIGINT and SIGHUP ask the main form to close, as the window manager does.
#pragma once
#include <functional>

namespace platform {

// From now on each of those signals calls close on the message loop (the first call wins).
void WatchTermination(std::function<void()> close);

}  // namespace platform
