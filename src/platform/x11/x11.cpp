// The platform's own X11 connection, its error trap and property helpers. The connection
// follows XRandR's screen changes, so that the root window's size (the virtual screen) is the
// current one after a resolution or monitor change.
#include "platform/x11/x11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <time.h>
#include <unistd.h>

#include <map>

#include "platform/loop.h"

namespace platform::x11 {

namespace {

struct State {
  Display* display = nullptr;
  bool opened = false;
  std::map<std::string, Atom> atoms;
  std::vector<std::function<void(XEvent&)>> handlers;
  int (*previousHandler)(Display*, XErrorEvent*) = nullptr;
  bool errorSeen = false;
  int randrEventBase = -1;  // -1: the server has no XRandR
  // When each window made since the connection opened was first seen (clock ticks since boot),
  // and when the connection opened.
  std::map<Window, std::uint64_t> firstSeen;
  std::uint64_t openedAt = 0;
};

State& S() {
  static auto* state = new State;  // lives for the whole process
  return *state;
}

// Now in the clock of process start times in /proc: clock ticks since boot.
std::uint64_t BootTicks() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const auto perSecond = static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
  return static_cast<std::uint64_t>(now.tv_sec) * perSecond +
         static_cast<std::uint64_t>(now.tv_nsec) * perSecond / 1000000000u;
}

// The root's children as they are made and destroyed: a client's window is made there before
// the window manager takes it in.
void NoteWindow(const XEvent& event) {
  if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(S().display))
    // A new window now, whatever window had its id before: the server hands the ids of a
    // client that left to the next, and a managed window's end is told to its frame only.
    S().firstSeen[event.xcreatewindow.window] = BootTicks();
  else if (event.type == DestroyNotify)
    S().firstSeen.erase(event.xdestroywindow.window);
}

// Errors on our connection are remembered; those of other connections (SDL's) go on to the
// handler that was there before.
int OnError(Display* display, XErrorEvent* error) {
  if (display == S().display) {
    S().errorSeen = true;
    return 0;
  }
  return S().previousHandler != nullptr ? S().previousHandler(display, error) : 0;
}

void Dispatch() {
  Display* d = S().display;
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    // Xlib keeps the screen's size from the connection's start until it is told of a change.
    if (S().randrEventBase >= 0 && event.type == S().randrEventBase + RRScreenChangeNotify)
      XRRUpdateConfiguration(&event);
    NoteWindow(event);
    for (std::size_t i = 0; i < S().handlers.size(); ++i) S().handlers[i](event);
  }
}

// Reads a property of 32-bit items of the given type (AnyPropertyType: any).
std::vector<long> Read32(Window w, const char* property, Atom type) {
  std::vector<long> out;
  Display* d = Connection();
  if (d == nullptr || w == 0) return out;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool ok = Checked([&] {
    XGetWindowProperty(d, w, AtomOf(property), 0, 4096, False, type, &actualType, &format, &count,
                       &after, &data);
  });
  if (ok && data != nullptr && format == 32 && (type == AnyPropertyType || actualType == type)) {
    const long* items = reinterpret_cast<const long*>(data);
    out.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

}  // namespace

Display* Connection() {
  State& s = S();
  if (!s.opened) {
    s.opened = true;
    s.display = XOpenDisplay(nullptr);
    if (s.display != nullptr) {
      s.previousHandler = XSetErrorHandler(&OnError);
      int errorBase = 0;
      if (XRRQueryExtension(s.display, &s.randrEventBase, &errorBase))
        XRRSelectInput(s.display, DefaultRootWindow(s.display), RRScreenChangeNotifyMask);
      else
        s.randrEventBase = -1;
      s.openedAt = BootTicks();
      XSelectInput(s.display, DefaultRootWindow(s.display), SubstructureNotifyMask);
      AddLoopSource(ConnectionNumber(s.display), &Dispatch);
      AddLoopPump(&Dispatch);
    }
  }
  return s.display;
}

// The root's news of windows made and destroyed.
static Bool IsWindowNews(Display* d, XEvent* event, XPointer) {
  return (event->type == CreateNotify || event->type == DestroyNotify) &&
         event->xany.window == DefaultRootWindow(d);
}

std::uint64_t FirstSeen(Window w) {
  Display* d = Connection();
  if (d == nullptr) return 0;
  // A window made a moment ago may have its news still in the queue, behind the end of an
  // earlier window of the same id (the server gives the ids of a client that left to the next
  // one): taken in the order they came, or the earlier window's time would stand for it.
  XSync(d, False);
  XEvent event;
  while (XCheckIfEvent(d, &event, &IsWindowNews, nullptr)) NoteWindow(event);
  const auto it = S().firstSeen.find(w);
  return it != S().firstSeen.end() ? it->second : S().openedAt;
}

Window Root() {
  Display* d = Connection();
  return d != nullptr ? DefaultRootWindow(d) : 0;
}

Atom AtomOf(const char* name) {
  Display* d = Connection();
  if (d == nullptr) return None;
  auto it = S().atoms.find(name);
  if (it != S().atoms.end()) return it->second;
  Atom atom = XInternAtom(d, name, False);
  S().atoms[name] = atom;
  return atom;
}

void AddEventHandler(std::function<void(XEvent&)> handler) {
  if (Connection() != nullptr) S().handlers.push_back(std::move(handler));
}

bool Checked(const std::function<void()>& requests) {
  Display* d = Connection();
  if (d == nullptr) return false;
  XSync(d, False);
  S().errorSeen = false;
  requests();
  XSync(d, False);
  return !S().errorSeen;
}

std::vector<long> CardinalList(Window w, const char* property, Atom type) {
  return Read32(w, property, type);
}

std::optional<Window> WindowProperty(Window w, const char* property) {
  auto v = Read32(w, property, XA_WINDOW);
  if (v.empty()) return std::nullopt;
  return static_cast<Window>(v[0]);
}

std::vector<Atom> AtomList(Window w, const char* property) {
  auto v = Read32(w, property, XA_ATOM);
  return std::vector<Atom>(v.begin(), v.end());
}

std::string TextProperty(Window w, const char* property) {
  Display* d = Connection();
  if (d == nullptr || w == 0) return "";
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  const bool ok = XGetWindowProperty(d, w, AtomOf(property), 0, 1024, False, AnyPropertyType,
                                     &actualType, &format, &count, &after, &data) == Success;
  if (ok && data != nullptr && format == 8) text.assign(reinterpret_cast<char*>(data), count);
  if (data != nullptr) XFree(data);
  return text;
}

bool HasWmState(Window w) {
  return !CardinalList(w, "WM_STATE", AtomOf("WM_STATE")).empty();
}

bool Supported(const char* atom) {
  const Atom wanted = AtomOf(atom);
  for (Atom a : AtomList(Root(), "_NET_SUPPORTED"))
    if (a == wanted) return true;
  return false;
}

void SendRootMessage(Window w, const char* messageType, long d0, long d1, long d2, long d3,
                     long d4) {
  Display* d = Connection();
  if (d == nullptr) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = AtomOf(messageType);
  e.xclient.format = 32;
  e.xclient.data.l[0] = d0;
  e.xclient.data.l[1] = d1;
  e.xclient.data.l[2] = d2;
  e.xclient.data.l[3] = d3;
  e.xclient.data.l[4] = d4;
  XSendEvent(d, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

}  // namespace platform::x11
