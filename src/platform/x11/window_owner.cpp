// The session's own windows and the confirmed owner of a window, from the window's
// attributes and properties, XRes client ids, /proc and the kernel's socket diagnostics.
#include "platform/x11/window_owner.h"

#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/unix_sockets.h"
#include "platform/x11/x11.h"

namespace platform::windowowner {

namespace {

// An X client as the server knows it: its resource base (every client has one) and its pid
// (local clients only, else 0).
struct ClientId {
  XID base = 0;
  std::uint32_t pid = 0;
};

ClientId ClientOf(Window w) {
  Display* d = x11::Connection();
  ClientId out;
  if (d == nullptr || w == 0) return out;
  XResClientIdSpec query{w, XRES_CLIENT_ID_XID_MASK | XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  if (x11::Checked([&] { XResQueryClientIds(d, 1, &query, &count, &ids); }) && ids != nullptr) {
    for (long i = 0; i < count; ++i) {
      const auto& [owner, length, value] = ids[i];  // which client, and what the value holds
      out.base = owner.client;
      // -1 for the value that holds no pid.
      const pid_t p = XResGetClientPid(&ids[i]);
      if (p > 0) out.pid = static_cast<std::uint32_t>(p);
    }
  }
  if (ids != nullptr) XResClientIdsDestroy(count, ids);
  return out;
}

// The number of pid namespaces a process is in, as seen from our /proc (its NSpid line);
// 0 when unreadable.
std::size_t NamespaceDepth(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("NSpid:", 0) != 0) continue;
    std::istringstream ids(line.substr(6));
    std::size_t n = 0;
    for (long id = 0; ids >> id;) ++n;
    return n;
  }
  return 0;
}

// The X server's pid, as the kernel tells it for our connection; 0 when the server is not a
// process of our pid namespace (then the pids it reports mean nothing here).
std::uint32_t ServerPid() {
  Display* d = x11::Connection();
  ucred peer{};
  socklen_t size = sizeof peer;
  if (d == nullptr || getsockopt(ConnectionNumber(d), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
      peer.pid <= 0)
    return 0;
  const std::size_t depth = NamespaceDepth(std::to_string(peer.pid));
  return depth != 0 && depth == NamespaceDepth("self") ? static_cast<std::uint32_t>(peer.pid) : 0;
}

bool IsDockOrDesktop(Window w) {
  for (Atom type : x11::AtomList(w, "_NET_WM_WINDOW_TYPE"))
    if (type == x11::AtomOf("_NET_WM_WINDOW_TYPE_DOCK") ||
        type == x11::AtomOf("_NET_WM_WINDOW_TYPE_DESKTOP"))
      return true;
  return false;
}

std::vector<Window> RootChildren() {
  Display* d = x11::Connection();
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> out;
  if (x11::Checked([&] { XQueryTree(d, x11::Root(), &root, &parent, &children, &count); }) &&
      children != nullptr)
    out.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return out;
}

// The clients that make up the session: the window manager, the owner of every dock and
// desktop window (managed ones from the client list, others among the root's children), and
// the X server.
std::vector<ClientId> SessionClients() {
  std::vector<ClientId> out;
  if (auto check = x11::WindowProperty(x11::Root(), "_NET_SUPPORTING_WM_CHECK"))
    out.push_back(ClientOf(*check));
  std::vector<Window> windows = RootChildren();
  for (long w : x11::CardinalList(x11::Root(), "_NET_CLIENT_LIST", XA_WINDOW))
    windows.push_back(static_cast<Window>(w));
  for (Window w : windows)
    if (IsDockOrDesktop(w)) out.push_back(ClientOf(w));
  out.push_back(ClientId{0, ServerPid()});
  return out;
}

// _NET_WM_PID, where the client set one, names pid (a property of another type or size
// disagrees).
bool ClientPidAgrees(Window w, std::uint32_t pid) {
  Display* d = x11::Connection();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, x11::AtomOf("_NET_WM_PID"), 0, 2, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success)
    return false;
  bool agrees = type == 0;  // None: not set
  if (type == XA_CARDINAL && format == 32 && count == 1 && after == 0 && data != nullptr)
    agrees = static_cast<std::uint32_t>(*reinterpret_cast<const long*>(data)) == pid;
  if (data != nullptr) XFree(data);
  return agrees;
}

bool OnThisHost(Window w) {
  utsname host{};
  const std::string machine = x11::TextProperty(w, "WM_CLIENT_MACHINE");
  return uname(&host) == 0 && !machine.empty() && strcasecmp(machine.c_str(), host.nodename) == 0;
}

// Real, effective, saved and file-system user ids of the process are all ours.
bool AllUserIdsOurs(std::uint32_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream ids(line.substr(4));
    int n = 0;
    for (unsigned long id = 0; ids >> id; ++n)
      if (id != getuid()) return false;
    return n == 4;
  }
  return false;
}

}  // namespace

bool IsSessionWindow(Window w) {
  Display* d = x11::Connection();
  XWindowAttributes attributes{};
  if (d == nullptr || w == x11::Root() || XGetWindowAttributes(d, w, &attributes) == 0 ||
      attributes.override_redirect || !x11::HasWmState(w) || IsDockOrDesktop(w))
    return true;
  const ClientId owner = ClientOf(w);
  for (const ClientId& session : SessionClients())
    if ((owner.base != 0 && owner.base == session.base) ||
        (owner.pid != 0 && owner.pid == session.pid))
      return true;
  return false;
}

ProcessIdentity ConfirmedOwner(Window w) {
  if (getuid() == 0 || geteuid() == 0 || IsSessionWindow(w)) return {};
  const std::uint32_t pid = ServerRecordedPid(w);
  if (pid == 0 || pid == static_cast<std::uint32_t>(getpid()) || ServerPid() == 0) return {};
  const std::uint64_t started = ProcessStartTime(static_cast<int>(pid));
  // A process that started after the window was first seen cannot be the one that made it (it
  // took the pid of the owner that ended). The kernel's start times and the clock read when the
  // window came can differ by a tick: two ticks (20 ms) are allowed.
  if (started == 0 || started > x11::FirstSeen(w) + 2 || !ClientPidAgrees(w, pid) ||
      !OnThisHost(w) || !AllUserIdsOurs(pid) ||
      !unixsock::HoldsConnectionToServerOf(static_cast<pid_t>(pid),
                                           ConnectionNumber(x11::Connection())) ||
      ProcessStartTime(static_cast<int>(pid)) != started)
    return {};
  return {pid, started};
}

std::uint32_t ServerRecordedPid(Window w) {
  return ClientOf(w).pid;
}

}  // namespace platform::windowowner
