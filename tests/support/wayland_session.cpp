// The headless sway of the Wayland tests, its screenshots and a virtual pointer.
#include "support/wayland_session.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/mman.h>
#include <xkbcommon/xkbcommon.h>
#include "support/process.h"
#include "support/spawn.h"

#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// The unprivileged user sway runs as when the tests run as root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

std::uint32_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

}  // namespace

bool Uniform(const ScreenPicture& p) {
  for (std::size_t i = 3; i < p.rgb.size(); ++i)
    if (p.rgb[i] != p.rgb[i % 3]) return false;
  return true;
}

WaylandSession::WaylandSession(int width, int height, const std::string& extraConfig) {
  char tmpl[] = "/tmp/tarvel-sway-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return;
  dir_ = tmpl;
  runtime_ = dir_ + "/runtime";
  const bool root = geteuid() == 0;
  // The folder and the configuration must be readable by sway's user, the runtime folder
  // that user's own, as a login session makes it.
  chmod(dir_.c_str(), 0755);
  std::ofstream(dir_ + "/config") << "output HEADLESS-1 resolution " << width << "x" << height
                                  << "\nxwayland disable\ndefault_border none\n"
                                  << extraConfig;
  chmod((dir_ + "/config").c_str(), 0644);
  mkdir(runtime_.c_str(), 0700);
  if (root && chown(runtime_.c_str(), kNobody, kNogroup) != 0) return;

  std::vector<std::string> argv = {"sway", "-c", dir_ + "/config"};
  if (root)
    argv.insert(argv.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime_, "HOME=" + dir_,
                                  "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                  "WLR_LIBINPUT_NO_DEVICES=1"};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  sway_ = SpawnTied(argv, env, {dir_ + "/sway.out", dir_ + "/sway.err"});
  if (sway_ <= 0) return;
  // Ready when its socket exists and a screenshot of the output succeeds.
  ok_ = WaitUntil(60000, [&] {
    for (const auto& entry : fs::directory_iterator(runtime_)) {
      const std::string name = entry.path().filename();
      if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
        socket_ = entry.path();
    }
    return !socket_.empty() && Run({"grim", dir_ + "/ready.png"}) == 0;
  });
}

WaylandSession::~WaylandSession() {
  if (sway_ > 0) {
    kill(sway_, SIGTERM);
    waitpid(sway_, nullptr, 0);
  }
  if (!dir_.empty()) fs::remove_all(dir_);
}

std::vector<std::string> WaylandSession::ClientEnvironment() const {
  return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_, "DISPLAY="};
}

void WaylandSession::ExportToThisProcess() const {
  ExportEnvironment(ClientEnvironment());
}

int WaylandSession::Run(const std::vector<std::string>& argv, int timeoutMs) const {
  Process client(argv, ClientEnvironment(), dir_ + "/client.err");
  const auto status = client.Wait(timeoutMs);
  return status ? *status : -1;
}

int WaylandSession::Command(const std::string& command) const {
  std::string socket;
  for (const auto& entry : fs::directory_iterator(runtime_))
    if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) socket = entry.path();
  if (socket.empty()) return -1;
  return Run({"swaymsg", "-s", socket, command});
}

ScreenPicture WaylandSession::Screenshot() const {
  const std::string path = dir_ + "/shot.png";
  return Run({"grim", path}) == 0 ? ReadPicture(path) : ScreenPicture{};
}

namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    *static_cast<zwlr_virtual_pointer_manager_v1**>(data) =
        static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {&OnGlobal, &OnGlobalRemove};

}  // namespace

VirtualPointer::VirtualPointer(const WaylandSession& session, int width, int height)
    : width_(width), height_(height) {
  display_ = wl_display_connect(session.Socket().c_str());
  if (display_ == nullptr) return;
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kRegistry, &manager_);
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
  if (manager_ != nullptr)
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, nullptr);
  wl_display_roundtrip(display_);
}

VirtualPointer::~VirtualPointer() {
  if (pointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(pointer_);
  if (manager_ != nullptr) zwlr_virtual_pointer_manager_v1_destroy(manager_);
  if (display_ != nullptr) {
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
  }
}

void VirtualPointer::MoveTo(int x, int y) {
  zwlr_virtual_pointer_v1_motion_absolute(
      pointer_, NowMs(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
      static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_));
  Send();
}

void VirtualPointer::Button(unsigned button, bool down) {
  zwlr_virtual_pointer_v1_button(
      pointer_, NowMs(), button,
      down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  Send();
}

void VirtualPointer::Click(unsigned button, int times) {
  for (int i = 0; i < times; ++i) {
    Button(button, true);
    Button(button, false);
  }
}

void VirtualPointer::Scroll(int notches) {
  zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_WHEEL);
  zwlr_virtual_pointer_v1_axis_discrete(pointer_, NowMs(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                        wl_fixed_from_int(10 * notches), notches);
  Send();
}

void VirtualPointer::ScrollSmoothly(double length) {
  zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_FINGER);
  zwlr_virtual_pointer_v1_axis(pointer_, NowMs(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                               wl_fixed_from_double(length));
  Send();
}

void VirtualPointer::Send() {
  zwlr_virtual_pointer_v1_frame(pointer_);
  wl_display_roundtrip(display_);
}

namespace {

struct KeyboardGlobals {
  wl_seat* seat = nullptr;
  zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void OnKeyboardGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                      std::uint32_t) {
  auto* g = static_cast<KeyboardGlobals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && g->seat == nullptr)
    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
    g->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}
const wl_registry_listener kKeyboardRegistry = {&OnKeyboardGlobal, &OnGlobalRemove};

// The layout's keymap as text; empty when xkbcommon cannot make it.
std::string KeymapText(const std::string& layout) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
  xkb_keymap* keymap =
      context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  std::string text;
  if (char* made = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr) {
    text = made;
    std::free(made);
  }
  if (keymap) xkb_keymap_unref(keymap);
  if (context) xkb_context_unref(context);
  return text;
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(const WaylandSession& session, const std::string& layout) {
  const std::string text = KeymapText(layout);
  display_ = wl_display_connect(session.Socket().c_str());
  if (display_ == nullptr || text.empty()) return;
  KeyboardGlobals g;
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kKeyboardRegistry, &g);
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
  seat_ = g.seat;
  manager_ = g.manager;
  if (seat_ == nullptr || manager_ == nullptr) return;
  const int fd = memfd_create("test-keymap", MFD_CLOEXEC);
  if (fd < 0) return;
  const bool written =
      write(fd, text.c_str(), text.size() + 1) == static_cast<ssize_t>(text.size() + 1);
  if (written) {
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, seat_);
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(text.size() + 1));
  }
  close(fd);
  wl_display_roundtrip(display_);
}

VirtualKeyboard::~VirtualKeyboard() {
  if (keyboard_ != nullptr) zwp_virtual_keyboard_v1_destroy(keyboard_);
  if (manager_ != nullptr) zwp_virtual_keyboard_manager_v1_destroy(manager_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (display_ != nullptr) {
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
  }
}

void VirtualKeyboard::Strike(unsigned key) {
  if (keyboard_ == nullptr) return;
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
  zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
  wl_display_roundtrip(display_);
}

}  // namespace testsupport
