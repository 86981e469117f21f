// The one place that chooses the session's services: the session table, the parts table and
// the check that the chosen set is whole (see services.h for how to add a back end).
#include "platform/services.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/gnome/gnome_backends.h"
#include "platform/linux/linux_backends.h"
#include "platform/uinput/uinput_backends.h"
#include "platform/wayland/wayland_backends.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

struct SessionRow {
  const char* name;
  bool (*serves)();
  void (*provide)(Services& set);
};
struct PartRow {
  const char* name;
  bool (*serves)(const Services& chosen);
  void (*provide)(Services& set);
};

// Tried in order: the first that serves this session gives its services.
constexpr SessionRow kSessions[] = {
    {"wayland", &wayland::Serves, &wayland::Provide},
    {"x11", &x11::Serves, &x11::Provide},
};

// Each that applies to the set chosen so far replaces the services it gives, in order. uinput
// stays last: it serves only where nothing before it gave input for other programs (a part
// that does says so through its session's SimulatedInputOffered).
const std::initializer_list<PartRow> kParts = {
    {"gnome", &gnome::Serves, &gnome::Provide},
    {"uinput", &uinput::Serves, &uinput::Provide},
};

// The first of the session's services the set lacks, nullptr when it is whole.
const char* Missing(const Services& s) {
  if (s.forms == nullptr) return "forms";
  if (s.monitors == nullptr) return "monitors";
  if (s.pointer == nullptr) return "pointer";
  if (s.keyboard == nullptr) return "keyboard";
  if (s.windows == nullptr) return "windows";
  if (s.shellWindows == nullptr) return "shellWindows";
  if (s.hooks == nullptr) return "hooks";
  if (s.session == nullptr) return "session";
  if (s.createGlWindow == nullptr) return "createGlWindow";
  return nullptr;
}

Services Choose() {
  Services set;
  const char* session = "none";
  for (const SessionRow& row : kSessions) {
    if (!row.serves()) continue;
    row.provide(set);
    session = row.name;
    break;
  }
  for (const PartRow& row : kParts)
    if (row.serves(set)) row.provide(set);
  if (const char* missing = Missing(set)) {
    std::fprintf(stderr, "tarvel: the %s session's back ends give no %s service\n", session,
                 missing);
    std::abort();
  }
  return set;
}

}  // namespace

namespace services_detail {

Services& Installed() {
  static Services set;
  return set;
}
const Services& Shared() {
  static const Services set = [] {
    Services s;
    linux_shared::Provide(s);
    return s;
  }();
  return set;
}
const Services& Chosen() {
  static const Services set = Choose();
  return set;
}

}  // namespace services_detail

void UseServices(const Services& set) {
  services_detail::Installed() = set;
}

}  // namespace platform
