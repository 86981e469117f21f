// The platform's services for the session the program runs in, chosen once, in one place
// (services.cpp), and what tests put in their place. Every call of the platform's interface goes
// to the back end this set names; no other code asks which session runs.
//
// Where the back ends come from:
//   - shared: the services every session on Linux shares (the message loop, processes,
//     launching, the gamepad), from platform/linux;
//   - the session: the first row of the session table whose Serves() holds (a Wayland
//     compositor that accepts us, else X11) fills the session's services;
//   - parts: then each row of the parts table whose Serves() holds for the set chosen so far
//     replaces the services it gives (for example a compositor's own input for other programs,
//     or uinput where the session offers none), so a session's set may mix back ends.
//
// Adding a back end:
//   1. Put it in its own folder, platform/NAME/, including only the interface headers
//      (platform/*.h), platform/linux/ for what is shared, and its own files; never another
//      back end's folder (the build compiles every folder of platform/ against a view that
//      holds just these, with no edit of the build files).
//   2. In one header of that folder declare `bool Serves()` (or `bool Serves(const Services&)`
//      for a part: whether it applies, given the set chosen so far) and
//      `void Provide(Services& set)`, which points the fields it serves at its back ends
//      (objects made once and kept for the process, that open nothing until first used).
//      Serves() and Provide() run once, on the first use of one of the session's services, and
//      may use only the shared ones (the loop, to register a connection).
//   3. Add one row to the session table or the parts table in services.cpp.
//   A part that changes what the session can do (the notices the console shows) replaces the
//   session field too, with a back end that forwards the rest to the one it replaces.
//
// Tests: UseServices installs a whole set at once (platform/fake/fake_platform.h is the fake
// desktop's); UseService installs one service (each fake does so for its lifetime).
#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "platform/types.h"

namespace platform {

class LoopBackend;
class ProcessBackend;
class ShellBackend;
class XInputBackend;
class FormBackend;
class MonitorBackend;
class PointerBackend;
class KeyboardBackend;
class WindowBackend;
class ShellWindowBackend;
class HookBackend;
class SessionBackend;
class ScreenKeyboardBackend;
class GlWindow;

// One set of the platform's services; nullptr: not given (a session's row leaves the shared
// fields alone, a test's set may leave any field to the session's).
struct Services {
  // Shared by every session.
  LoopBackend* loop = nullptr;
  ProcessBackend* process = nullptr;
  ShellBackend* shell = nullptr;
  XInputBackend* gamepad = nullptr;
  // The session's.
  FormBackend* forms = nullptr;
  MonitorBackend* monitors = nullptr;
  PointerBackend* pointer = nullptr;
  KeyboardBackend* keyboard = nullptr;
  WindowBackend* windows = nullptr;
  ShellWindowBackend* shellWindows = nullptr;
  HookBackend* hooks = nullptr;
  SessionBackend* session = nullptr;
  // Optional: a session without a keyboard on screen leaves it empty.
  ScreenKeyboardBackend* screenKeyboard = nullptr;
  std::unique_ptr<GlWindow> (*createGlWindow)(HWND hwnd, std::string* error) = nullptr;
};

// Installs a whole set (tests): its fields replace those in use; an empty set returns to the
// session's.
void UseServices(const Services& set);

namespace services_detail {
Services& Installed();
// The shared services (made on first use, without choosing the session).
const Services& Shared();
// The session's set: chosen on the first call, then the same for the whole process.
const Services& Chosen();
}  // namespace services_detail

// The back end in use for a field of the set: a test's, else the shared one, else the
// session's.
template <typename Backend>
Backend& Service(Backend* Services::*field) {
  if (Backend* backend = services_detail::Installed().*field) return *backend;
  if (Backend* backend = services_detail::Shared().*field) return *backend;
  return *(services_detail::Chosen().*field);
}
// Installs one service (tests); nullptr returns to the session's.
template <typename Backend>
void UseService(Backend* Services::*field, std::type_identity_t<Backend>* backend) {
  services_detail::Installed().*field = backend;
}

}  // namespace platform
