// The whole fake platform, installed as one set.
#include "platform/fake/fake_platform.h"

#include "platform/gl_window.h"
#include "platform/services.h"

namespace platform::fake {

namespace {
std::unique_ptr<GlWindow> NoGlWindow(HWND, std::string* error) {
  if (error != nullptr) *error = "the fake platform has no GL";
  return nullptr;
}
}  // namespace

FakePlatform::FakePlatform() {
  UseServices(Services{.loop = &loop,
                       .process = &process,
                       .shell = &shell,
                       .gamepad = &gamepad,
                       .forms = &forms,
                       .monitors = &monitors,
                       .pointer = &pointer,
                       .keyboard = &keyboard,
                       .windows = &windows,
                       .shellWindows = &shellWindows,
                       .hooks = &hooks,
                       .session = &session,
                       .createGlWindow = &NoGlWindow});
}
FakePlatform::~FakePlatform() {
  UseServices({});
}

}  // namespace platform::fake
