// KWin on a virtual output for tests. /usr/bin/kwin_wayland carries a file capability that
// machines without it in their bounding set cannot grant (its start then fails with "Operation
// not permitted"): the session runs a plain copy, which KWin accepts under its own name only.
#include "support/kwin_session.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <wayland-client.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/read_all.h"
#include "support/spawn.h"

namespace testsupport {

namespace fs = std::filesystem;

KWinSession::KWinSession(std::vector<std::string> trusted, int width, int height) {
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
        << "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_plasma_window_management\n";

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

}  // namespace testsupport
