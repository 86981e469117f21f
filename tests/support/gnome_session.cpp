// GNOME Shell nested in Xvfb for tests. The system bus lives in the shell's mount namespace:
// fresh /run/dbus and /run/systemd there (a leftover /run/systemd/seats would make it look for
// a seat), a dbus-daemon started in it as the shell's child, ended with the shell however the
// shell ends (and by its pid when the session stops). Run by a user without privileges, the
// mount namespace comes with a user namespace of its own, where the bus cannot change to its
// service user: it then runs with a system bus configuration that names none.
#include "support/gnome_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/read_all.h"
#include "support/spawn.h"
#include "support/xclient.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// The compositor answers a client within a second: a shell that accepts the connection but
// hangs is asked again later, never waited for without end.
bool Connects(const std::string& socket) {
  wl_display* d = fs::exists(socket) ? wl_display_connect(socket.c_str()) : nullptr;
  if (d == nullptr) return false;
  bool answered = false;
  static const wl_callback_listener kDone = {[](void* data, wl_callback* callback, std::uint32_t) {
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
  }};
  wl_callback* sync = wl_display_sync(d);
  wl_callback_add_listener(sync, &kDone, &answered);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!answered && wl_display_flush(d) >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (wl_display_prepare_read(d) != 0) {
      wl_display_dispatch_pending(d);
      continue;
    }
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      wl_display_cancel_read(d);
      break;
    }
    if (wl_display_read_events(d) < 0 || wl_display_dispatch_pending(d) < 0) break;
  }
  if (!answered) wl_callback_destroy(sync);
  wl_display_disconnect(d);
  return answered;
}

}  // namespace

GnomeSession::GnomeSession(int width, int height) {
  char tmpl[] = "/tmp/tarvel-gnome-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return;
  dir_ = tmpl;
  runtime_ = dir_ + "/runtime";
  mkdir(runtime_.c_str(), 0700);
  x_ = std::make_unique<XServer>(false, width, height);
  if (!x_->Ok()) {
    error_ = "no X server";
    return;
  }
  std::vector<std::string> env = {
      "HOME=" + dir_, "XDG_RUNTIME_DIR=" + runtime_, "XDG_CONFIG_HOME=" + dir_ + "/config",
      "XDG_CACHE_HOME=" + dir_ + "/cache", "XDG_DATA_HOME=" + dir_ + "/data",
      "DISPLAY=" + x_->Display(), "SYSBUS_PID=" + dir_ + "/system-bus.pid",
      // The nested output fills the X screen, so that the pointer
      // the shell moves there stays over it.
      "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + std::to_string(width) + "x" + std::to_string(height)};
  // The services the bus starts (settings, the accessibility bus) write into the session's
  // folders, not the caller's.
  bus_ = std::make_unique<SessionBus>(dir_, env);
  if (!bus_->Ok()) {
    error_ = "no session bus";
    return;
  }
  env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_->Address());
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  // The pointer starts at the screen's centre, as a session's does (Xvfb puts it in the
  // corner), and the corner opens no overview when the pointer passes it.
  XClient(x_->Display()).MoveTo(width / 2, height / 2);
  Process hotCorner(
      {"/usr/bin/gsettings", "set", "org.gnome.desktop.interface", "enable-hot-corners", "false"},
      env);
  if (hotCorner.Wait(kStateMs) != 0) {
    error_ = "gsettings could not turn the hot corner off";
    return;
  }
  socket_ = runtime_ + "/wayland-tarvel";
  const bool root = geteuid() == 0;
  std::string busConfig = "--system";
  if (!root) {
    const std::string conf = dir_ + "/system-bus.conf";
    std::ofstream(conf) << "<busconfig><type>system</type>"
                           "<listen>unix:path=/run/dbus/system_bus_socket</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow user=\"*\"/><allow own=\"*\"/>"
                           "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                           "</policy></busconfig>\n";
    busConfig = "--config-file=" + conf;
  }
  const std::string script =
      "mkdir -p /run/systemd /run/dbus && mount -t tmpfs tmpfs /run/systemd && "
      "mount -t tmpfs tmpfs /run/dbus && "
      "{ setpriv --pdeathsig TERM dbus-daemon " +
      busConfig +
      " --nofork --print-pid "
      ">\"$SYSBUS_PID\" & } && "
      "while [ ! -S /run/dbus/system_bus_socket ]; do sleep 0.05; done && "
      "exec gnome-shell --nested --wayland --no-x11 --wayland-display wayland-tarvel";
  shell_ = SpawnTied({"unshare", root ? "-m" : "-rm", "sh", "-c", script}, env,
                     {dir_ + "/shell.out", dir_ + "/shell.err"});
  if (shell_ <= 0) {
    error_ = "gnome-shell did not start";
    return;
  }
  ok_ = WaitUntil(60000,
                  [&] {
                    if (waitpid(shell_, nullptr, WNOHANG) == shell_) {
                      shell_ = -1;
                      return true;
                    }
                    return Connects(socket_);
                  }) &&
        shell_ > 0;
  if (!ok_) {
    error_ = "GNOME Shell did not come up: " + ReadAll(dir_ + "/shell.err");
    return;
  }
  // The shell starts in its overview, over every window: a session the user works in is
  // out of it.
  auto overview = [](const char* method, std::vector<std::string> value) {
    std::vector<std::string> call = {"/usr/bin/gdbus",
                                     "call",
                                     "--session",
                                     "--dest",
                                     "org.gnome.Shell",
                                     "--object-path",
                                     "/org/gnome/Shell",
                                     "--method",
                                     method,
                                     "org.gnome.Shell",
                                     "OverviewActive"};
    call.insert(call.end(), value.begin(), value.end());
    return call;
  };
  const auto leave = overview("org.freedesktop.DBus.Properties.Set", {"<false>"});
  const auto ask = overview("org.freedesktop.DBus.Properties.Get", {});
  // Its start animation may open the overview again: out of it for a second and a half in a row.
  int outFor = 0;
  ok_ = WaitUntil(60000, [&] {
    Process(leave, {"DBUS_SESSION_BUS_ADDRESS=" + bus_->Address()}).Wait(10000);
    Process query(ask, {"DBUS_SESSION_BUS_ADDRESS=" + bus_->Address()}, "", dir_ + "/overview");
    const bool out =
        query.Wait(10000) == 0 && ReadAll(dir_ + "/overview").find("false") != std::string::npos;
    outFor = out ? outFor + 1 : 0;
    if (outFor < 4) usleep(500000);
    return outFor >= 4;
  });
  if (!ok_) error_ = "GNOME Shell stays in its overview: " + ReadAll(dir_ + "/overview");
}

GnomeSession::~GnomeSession() {
  if (shell_ > 0) {
    kill(shell_, SIGTERM);
    waitpid(shell_, nullptr, 0);
  }
  if (!dir_.empty()) {
    const long bus = std::atol(ReadAll(dir_ + "/system-bus.pid").c_str());
    if (bus > 0) kill(static_cast<pid_t>(bus), SIGTERM);
  }
  bus_.reset();
  x_.reset();
  if (!dir_.empty()) fs::remove_all(dir_);
}

std::vector<std::string> GnomeSession::ClientEnvironment() const {
  return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_,
          "DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=" + bus_->Address(),
          "XDG_CONFIG_HOME=" + dir_ + "/config"};
}

void GnomeSession::ExportToThisProcess() const {
  ExportEnvironment(ClientEnvironment());
}

}  // namespace testsupport
