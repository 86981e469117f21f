// Other programs' windows on linux: the active window and activation through EWMH, the
// window under a point by walking the stack of the root's children, the client window of a
// frame by its WM_STATE, the session's windows and the confirmed owner of a window
// (platform/x11/window_owner.h), the show state through _NET_WM_STATE, the close request
// through WM_DELETE_WINDOW, and the shell role of a window (cached for a second). The active
// window is kept until the root reports a change of it, so a frame's classification of the
// foreground makes no round trip to the server.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "platform/shell_windows.h"
#include "platform/x11/window_owner.h"
#include "platform/x11/x11.h"

namespace platform {

namespace {

constexpr long kSourcePager = 2;  // requests on behalf of the user, as pagers send them
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;

std::string devFolder = "/dev";
std::string sysFolder = "/sys";

bool HasAtom(const std::vector<Atom>& atoms, const char* name) {
  return std::find(atoms.begin(), atoms.end(), x11::AtomOf(name)) != atoms.end();
}

std::vector<Window> Children(Window w) {
  Display* d = x11::Connection();
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> out;
  if (x11::Checked([&] { XQueryTree(d, w, &root, &parent, &children, &count); }) &&
      children != nullptr)
    out.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return out;
}

Window ParentOf(Window w) {
  Display* d = x11::Connection();
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!x11::Checked([&] { XQueryTree(d, w, &root, &parent, &children, &count); })) parent = 0;
  if (children != nullptr) XFree(children);
  return parent;
}

// The client window inside a frame: the first window below it with WM_STATE, breadth first.
Window ClientBelow(Window frame) {
  std::vector<Window> level{frame};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (Window w : level) {
      if (x11::HasWmState(w)) return w;
      for (Window c : Children(w)) next.push_back(c);
    }
    level = std::move(next);
  }
  return 0;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool OwnedByCaller(std::uint32_t pid) {
  struct stat st {};
  const std::string dir = "/proc/" + std::to_string(pid);
  return pid != 0 && stat(dir.c_str(), &st) == 0 && st.st_uid == getuid();
}

bool HasJoystickNode(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool joystick = false;
  while (dirent* e = readdir(dir))
    if (std::string(e->d_name).rfind("js", 0) == 0) joystick = true;
  closedir(dir);
  return joystick;
}

// An input event node is a gamepad when its device also has a joystick node.
bool EventNodeIsGamepad(const std::string& node) {
  return HasJoystickNode(sysFolder + "/class/input/" + node + "/device");
}

// The HID report descriptor names an application collection of a joystick, a gamepad or a
// multi-axis controller (usage page Generic Desktop, usages 4, 5 and 8).
bool DescribesGameController(const std::vector<unsigned char>& d) {
  std::uint32_t page = 0, usage = 0;
  for (std::size_t i = 0; i < d.size();) {
    const unsigned char prefix = d[i];
    if (prefix == 0xFE) {  // a long item: its data size follows
      i += 3 + (i + 1 < d.size() ? d[i + 1] : 0);
      continue;
    }
    const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (i + 1 + size > d.size()) break;
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < size; ++k) value |= std::uint32_t{d[i + 1 + k]} << (8 * k);
    switch (prefix & 0xFC) {
      case 0x04:  // Usage Page (global)
        page = value;
        break;
      case 0x08:  // Usage (local); four bytes carry their own page
        usage = size == 4 ? value : (page << 16) | value;
        break;
      case 0xA0:  // Collection: 1 is an application collection
        if (value == 1 && (usage == 0x10004 || usage == 0x10005 || usage == 0x10008)) return true;
        usage = 0;
        break;
      default:
        break;
    }
    i += 1 + size;
  }
  return false;
}

// A hidraw node is a game controller's when its HID device describes one or also has a
// joystick node.
bool HidrawNodeIsGamepad(const std::string& node) {
  const std::string device = sysFolder + "/class/hidraw/" + node + "/device";
  std::ifstream in(device + "/report_descriptor", std::ios::binary);
  std::vector<unsigned char> descriptor(4096);  // HID caps a report descriptor at 4096 bytes
  in.read(reinterpret_cast<char*>(descriptor.data()),
          static_cast<std::streamsize>(descriptor.size()));
  descriptor.resize(static_cast<std::size_t>(in.gcount()));
  if (DescribesGameController(descriptor)) return true;
  DIR* dir = opendir((device + "/input").c_str());
  if (dir == nullptr) return false;
  bool joystick = false;
  while (dirent* e = readdir(dir))
    if (std::string(e->d_name).rfind("input", 0) == 0 &&
        HasJoystickNode(device + "/input/" + e->d_name))
      joystick = true;
  closedir(dir);
  return joystick;
}

// The file is a game controller's device node: a joystick node (input/js*), the event node of
// a joystick, a hidraw node of a game controller (SDL's HIDAPI drivers, browsers and game
// launchers read pads so) or the user-space HID node through which such programs drive pads.
bool IsGamepadNode(const std::string& path) {
  const std::string input = devFolder + "/input/";
  if (path.rfind(input, 0) == 0) {
    const std::string node = path.substr(input.size());
    return node.rfind("js", 0) == 0 || (node.rfind("event", 0) == 0 && EventNodeIsGamepad(node));
  }
  if (path == devFolder + "/uhid") return true;
  const std::string hidraw = devFolder + "/hidraw";
  return path.rfind(hidraw, 0) == 0 && HidrawNodeIsGamepad(path.substr(devFolder.size() + 1));
}

// The process holds a game controller's device node open.
bool ReadsGamepad(std::uint32_t pid) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(fds.c_str());
  if (dir == nullptr) return false;
  bool reads = false;
  while (dirent* e = readdir(dir)) {
    char target[512];
    const std::string link = fds + "/" + e->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && IsGamepadNode(std::string(target, static_cast<std::size_t>(n)))) reads = true;
  }
  closedir(dir);
  return reads;
}

class LinuxShellWindowBackend final : public ShellWindowBackend {
 public:
  HWND GetForegroundWindow() override {
    Display* d = x11::Connection();
    if (d == nullptr) return 0;
    WatchActiveWindow(d);
    // Changes the server has sent so far, without waiting for more (this connection selects
    // nothing else on the root, so its property events are all ours).
    XEvent e;
    while (XCheckTypedWindowEvent(d, x11::Root(), PropertyNotify, &e)) ForgetActiveOn(e);
    if (!active_) active_ = x11::WindowProperty(x11::Root(), "_NET_ACTIVE_WINDOW").value_or(0);
    return *active_;
  }

  bool SetForegroundWindow(HWND hwnd) override {
    if (x11::Connection() == nullptr || hwnd == x11::Root() || !x11::HasWmState(hwnd)) return false;
    x11::SendRootMessage(hwnd, "_NET_ACTIVE_WINDOW", kSourcePager, CurrentTime, 0);
    return true;
  }

  HWND WindowFromPoint(POINT point) override {
    Display* d = x11::Connection();
    if (d == nullptr) return 0;
    Window at = x11::Root();
    for (int depth = 0; depth < 32; ++depth) {
      int x = 0, y = 0;
      Window child = 0;
      if (!x11::Checked([&] {
            XTranslateCoordinates(d, x11::Root(), at, point.x, point.y, &x, &y, &child);
          }) ||
          child == 0)
        break;
      at = child;
    }
    return at;
  }

  HWND GetAncestor(HWND hwnd, std::uint32_t) override {
    const Window root = x11::Root();
    if (root == 0 || hwnd == root) return root;
    Window client = 0, top = hwnd;
    for (Window w = hwnd; w != 0 && w != root; w = ParentOf(w)) {
      if (client == 0 && x11::HasWmState(w)) client = w;
      top = w;
      if (ParentOf(w) == 0) return 0;  // gone
    }
    if (client == 0) client = ClientBelow(top);
    return client != 0 ? client : top;
  }

  std::string WindowText(HWND hwnd) override {
    std::string title = x11::TextProperty(hwnd, "_NET_WM_NAME");
    return title.empty() ? x11::TextProperty(hwnd, "WM_NAME") : title;
  }

  std::string ClassName(HWND hwnd) override {
    Display* d = x11::Connection();
    if (d == nullptr) return "";
    XClassHint hint{};
    std::string out;
    if (x11::Checked([&] { XGetClassHint(d, hwnd, &hint); }) && hint.res_class != nullptr)
      out = hint.res_class;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return out;
  }

  ProcessIdentity ConfirmedOwnerOf(HWND hwnd) override {
    return x11::Connection() != nullptr ? windowowner::ConfirmedOwner(hwnd) : ProcessIdentity{};
  }

  bool IsSessionWindow(HWND hwnd) override { return windowowner::IsSessionWindow(hwnd); }

  bool ShowWindow(HWND hwnd, int command) override {
    Display* d = x11::Connection();
    if (d == nullptr || !x11::HasWmState(hwnd)) return false;
    switch (command) {
      case SW_SHOWMINIMIZED:
        XIconifyWindow(d, hwnd, DefaultScreen(d));
        break;
      case SW_SHOWMAXIMIZED:
        SetMaximized(hwnd, kStateAdd);
        break;
      case SW_RESTORE:
        if (IsIconic(hwnd)) x11::SendRootMessage(hwnd, "_NET_ACTIVE_WINDOW", kSourcePager, 0);
        if (IsZoomed(hwnd)) SetMaximized(hwnd, kStateRemove);
        break;
      default:
        return false;
    }
    XFlush(d);
    return true;
  }

  bool IsZoomed(HWND hwnd) override {
    const auto state = x11::AtomList(hwnd, "_NET_WM_STATE");
    return HasAtom(state, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           HasAtom(state, "_NET_WM_STATE_MAXIMIZED_HORZ");
  }

  bool IsIconic(HWND hwnd) override {
    const auto wmState = x11::CardinalList(hwnd, "WM_STATE", x11::AtomOf("WM_STATE"));
    if (!wmState.empty() && wmState[0] == IconicState) return true;
    return HasAtom(x11::AtomList(hwnd, "_NET_WM_STATE"), "_NET_WM_STATE_HIDDEN");
  }

  // The request never blocks: X delivers it asynchronously, so a hung window costs nothing
  // and the time limit holds by construction.
  bool RequestClose(HWND hwnd, std::uint32_t) override {
    Display* d = x11::Connection();
    if (d == nullptr || !x11::HasWmState(hwnd)) return false;
    if (HasAtom(x11::AtomList(hwnd, "WM_PROTOCOLS"), "WM_DELETE_WINDOW")) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = hwnd;
      e.xclient.message_type = x11::AtomOf("WM_PROTOCOLS");
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(x11::AtomOf("WM_DELETE_WINDOW"));
      e.xclient.data.l[1] = CurrentTime;
      bool sent = x11::Checked([&] { XSendEvent(d, hwnd, False, NoEventMask, &e); });
      XFlush(d);
      return sent;
    }
    x11::SendRootMessage(hwnd, "_NET_CLOSE_WINDOW", CurrentTime, kSourcePager);
    return true;
  }

  void ForgetRoles() { roles_.clear(); }

  WindowRole RoleOf(HWND hwnd) override {
    const auto now = std::chrono::steady_clock::now();
    auto it = roles_.find(hwnd);
    if (it != roles_.end() && now - it->second.when < std::chrono::seconds(1))
      return it->second.role;
    if (roles_.size() > 256) roles_.clear();
    const WindowRole role = WorkOutRole(hwnd);
    roles_[hwnd] = {role, now};
    return role;
  }

 private:
  // Property changes of the root come to this connection from the first call on.
  void WatchActiveWindow(Display* d) {
    if (watchingActive_) return;
    watchingActive_ = true;
    x11::AddEventHandler([this](XEvent& e) { ForgetActiveOn(e); });
    XWindowAttributes root{};
    x11::Checked([&] {
      if (XGetWindowAttributes(d, x11::Root(), &root))
        XSelectInput(d, x11::Root(), root.your_event_mask | PropertyChangeMask);
    });
  }
  void ForgetActiveOn(const XEvent& e) {
    if (e.type == PropertyNotify && e.xproperty.window == x11::Root() &&
        e.xproperty.atom == x11::AtomOf("_NET_ACTIVE_WINDOW"))
      active_.reset();
  }

  void SetMaximized(HWND hwnd, long action) {
    x11::SendRootMessage(hwnd, "_NET_WM_STATE", action,
                         static_cast<long>(x11::AtomOf("_NET_WM_STATE_MAXIMIZED_VERT")),
                         static_cast<long>(x11::AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ")),
                         kSourcePager);
  }

  bool IsShellPopup(HWND hwnd) {
    static const char* const kPopupTypes[] = {"_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                              "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                                              "_NET_WM_WINDOW_TYPE_MENU",
                                              "_NET_WM_WINDOW_TYPE_COMBO",
                                              "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                                              "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                              "_KDE_NET_WM_WINDOW_TYPE_ON_SCREEN_DISPLAY"};
    const auto types = x11::AtomList(hwnd, "_NET_WM_WINDOW_TYPE");
    // Only the pop-up types: a dialog the panel opens (its preferences) is an ordinary window.
    for (const char* type : kPopupTypes)
      if (HasAtom(types, type)) return true;
    return false;
  }

  WindowRole WorkOutRole(HWND hwnd) {
    if (x11::Connection() == nullptr) return WindowRole::Ordinary;
    if (IsShellPopup(hwnd)) {
      const bool volume = Lower(ClassName(hwnd)).find("volume") != std::string::npos ||
                          Lower(WindowText(hwnd)).find("volume") != std::string::npos;
      return volume ? WindowRole::VolumeDisplay : WindowRole::ShellPopup;
    }
    if (ProgramReadsGamepad(windowowner::ServerRecordedPid(hwnd)))
      return WindowRole::GamepadProgram;
    return WindowRole::Ordinary;
  }

  struct CachedRole {
    WindowRole role;
    std::chrono::steady_clock::time_point when;
  };
  std::map<HWND, CachedRole> roles_;
  // The root's _NET_ACTIVE_WINDOW as last read; none after it changed.
  std::optional<HWND> active_;
  bool watchingActive_ = false;
};

LinuxShellWindowBackend& TheLinuxShellWindows() {
  static auto* backend = new LinuxShellWindowBackend;  // lives for the whole process
  return *backend;
}

}  // namespace

void UseDeviceFolders(const std::string& dev, const std::string& sys) {
  devFolder = dev.empty() ? "/dev" : dev;
  sysFolder = sys.empty() ? "/sys" : sys;
}

bool ProgramReadsGamepad(std::uint32_t pid) {
  return OwnedByCaller(pid) && pid != static_cast<std::uint32_t>(getpid()) && ReadsGamepad(pid);
}

ShellWindowBackend& LinuxShellWindows() {
  return TheLinuxShellWindows();
}

void ForgetWindowRoles() {
  TheLinuxShellWindows().ForgetRoles();
}

}  // namespace platform
