// KWin on a virtual output for tests. /usr/bin/kwin_wayland carries a file capability that
// machines without it in their bounding set cannot grant (its start then fails with "Operation
// not permitted"): the session runs a plain copy, which KWin accepts under its own name only.
// Screenshots come through KWin's ScreenShot2 interface on the session's bus: raw pixels
// written into a pipe of ours.
#include "support/kwin_session.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake-input-client.h"
#include "support/process.h"
#include "support/read_all.h"
#include "support/spawn.h"

namespace testsupport {

namespace fs = std::filesystem;

KWinSession::KWinSession(std::vector<std::string> trusted, int width, int height)
    : width_(width), height_(height) {
  char tmpl[] = "/tmp/tarvel-kwin-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return;
  dir_ = tmpl;
  runtime_ = dir_ + "/runtime";
  mkdir(runtime_.c_str(), 0700);
  const std::string apps = dir_ + "/data/applications";
  fs::create_directories(apps);
  fs::create_directories(dir_ + "/bin");
  std::error_code ec;
  fs::copy_file("/usr/bin/kwin_wayland", dir_ + "/bin/kwin_wayland", ec);
  if (ec) {
    error_ = "cannot copy /usr/bin/kwin_wayland: " + ec.message();
    return;
  }
  if (trusted.empty()) trusted.push_back(fs::read_symlink("/proc/self/exe"));
  for (std::size_t i = 0; i < trusted.size(); ++i)
    std::ofstream(apps + "/trusted" + std::to_string(i) + ".desktop")
        << "[Desktop Entry]\nType=Application\nName=Trusted " << i << "\nExec=" << trusted[i]
        << "\nNoDisplay=true\n"
        << "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_plasma_window_management\n"
        << "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n";

  std::vector<std::string> env = {"HOME=" + dir_,
                                  "XDG_RUNTIME_DIR=" + runtime_,
                                  "XDG_DATA_HOME=" + dir_ + "/data",
                                  "XDG_CONFIG_HOME=" + dir_ + "/config",
                                  "XDG_CACHE_HOME=" + dir_ + "/cache",
                                  "QT_QPA_PLATFORM=offscreen"};
  // The services the bus starts write into the session's folders, not the caller's.
  bus_ = std::make_unique<SessionBus>(dir_, env);
  if (!bus_->Ok()) {
    error_ = "no session bus";
    return;
  }
  env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_->Address());
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  // KWin reads the entries from the service cache.
  const pid_t cache = SpawnTied({"kbuildsycoca5", "--noincremental"}, env,
                                {dir_ + "/sycoca.out", dir_ + "/sycoca.err"});
  if (cache <= 0 || waitpid(cache, nullptr, 0) != cache) {
    error_ = "kbuildsycoca5 did not run";
    return;
  }
  socket_ = runtime_ + "/wayland-tarvel";
  kwin_ = SpawnTied(
      {dir_ + "/bin/kwin_wayland", "--virtual", "--width", std::to_string(width), "--height",
       std::to_string(height), "--no-lockscreen", "--socket", "wayland-tarvel"},
      env, {dir_ + "/kwin.out", dir_ + "/kwin.err"});
  if (kwin_ <= 0) {
    error_ = "kwin_wayland did not start";
    return;
  }
  ok_ = WaitUntil(60000,
                  [&] {
                    if (waitpid(kwin_, nullptr, WNOHANG) == kwin_) {
                      kwin_ = -1;
                      return true;
                    }
                    wl_display* d =
                        fs::exists(socket_) ? wl_display_connect(socket_.c_str()) : nullptr;
                    if (d == nullptr) return false;
                    const bool answered = wl_display_roundtrip(d) >= 0;
                    wl_display_disconnect(d);
                    return answered;
                  }) &&
        kwin_ > 0;
  if (!ok_) error_ = "KWin did not come up: " + ReadAll(dir_ + "/kwin.err");
}

KWinSession::~KWinSession() {
  if (kwin_ > 0) {
    kill(kwin_, SIGTERM);
    waitpid(kwin_, nullptr, 0);
  }
  bus_.reset();
  if (!dir_.empty()) fs::remove_all(dir_);
}

std::vector<std::string> KWinSession::ClientEnvironment() const {
  return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_, "DISPLAY="};
}

void KWinSession::ExportToThisProcess() const {
  ExportEnvironment(ClientEnvironment());
}

ScreenPicture KWinSession::Screenshot() const {
  if (!ok_) return {};
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      bus_->Address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (bus == nullptr) {
    g_error_free(error);
    return {};
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    g_object_unref(bus);
    return {};
  }
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&pipeFds[1], 1);  // takes the write end
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
      g_variant_new("(iiuua{sv}h)", 0, 0, static_cast<guint32>(width_),
                    static_cast<guint32>(height_), &options, 0),
      G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, 20000, fds, nullptr, nullptr, &error);
  g_object_unref(fds);
  g_object_unref(bus);
  std::string data;
  if (reply != nullptr) {
    char buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) data.append(buffer, n);
  } else {
    std::ofstream(dir_ + "/shot.err") << error->message << "\n";
    g_error_free(error);
  }
  close(pipeFds[0]);
  if (reply == nullptr) return {};
  // The results: the picture's size, its row stride and its format (QImage's: 4, 5 and 6 are
  // 32-bit pixels, B G R A in memory here).
  guint32 width = 0, height = 0, stride = 0, format = 0;
  GVariant* results = g_variant_get_child_value(reply, 0);
  g_variant_lookup(results, "width", "u", &width);
  g_variant_lookup(results, "height", "u", &height);
  g_variant_lookup(results, "stride", "u", &stride);
  g_variant_lookup(results, "format", "u", &format);
  g_variant_unref(results);
  g_variant_unref(reply);
  if (format < 4 || format > 6 || width == 0 || stride < width * 4 ||
      data.size() < std::size_t(stride) * height)
    return {};
  ScreenPicture picture;
  picture.w = static_cast<int>(width);
  picture.h = static_cast<int>(height);
  picture.rgb.reserve(std::size_t(width) * height * 3);
  for (guint32 y = 0; y < height; ++y)
    for (guint32 x = 0; x < width; ++x) {
      const char* p = data.data() + std::size_t(y) * stride + x * 4;
      picture.rgb.insert(picture.rgb.end(),
                         {static_cast<unsigned char>(p[2]), static_cast<unsigned char>(p[1]),
                          static_cast<unsigned char>(p[0])});
    }
  return picture;
}

namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
    *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {&OnGlobal, &OnGlobalRemove};

}  // namespace

KWinInput::KWinInput(const KWinSession& session) {
  display_ = wl_display_connect(session.Socket().c_str());
  if (display_ == nullptr) return;
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kRegistry, &input_);
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
  if (input_ != nullptr) org_kde_kwin_fake_input_authenticate(input_, "tests", "a user's input");
  Send();
}

KWinInput::~KWinInput() {
  if (input_ != nullptr) org_kde_kwin_fake_input_destroy(input_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

void KWinInput::MoveTo(int x, int y) {
  if (input_ == nullptr) return;
  org_kde_kwin_fake_input_pointer_motion_absolute(input_, wl_fixed_from_int(x),
                                                  wl_fixed_from_int(y));
  Send();
}

void KWinInput::Click(unsigned button, int times) {
  if (input_ == nullptr) return;
  for (int i = 0; i < times; ++i) {
    org_kde_kwin_fake_input_button(input_, button, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(input_, button, WL_POINTER_BUTTON_STATE_RELEASED);
  }
  Send();
}

void KWinInput::Scroll(int notches) {
  if (input_ == nullptr) return;
  // 15 degrees a notch, as libinput reports a wheel.
  org_kde_kwin_fake_input_axis(input_, WL_POINTER_AXIS_VERTICAL_SCROLL,
                               wl_fixed_from_int(15 * notches));
  Send();
}

void KWinInput::Key(unsigned key, bool down) {
  if (input_ == nullptr) return;
  org_kde_kwin_fake_input_keyboard_key(
      input_, key, down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  Send();
}

void KWinInput::Send() {
  if (display_ != nullptr) wl_display_roundtrip(display_);
}

}  // namespace testsupport
