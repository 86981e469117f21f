// Figures of the whole program (build/bin/tarvel, as a user starts it: no arguments, so it
// relaunches itself in place) on a private 1920 x 1080 Xvfb with openbox, a temporary HOME
// whose desktop holds nine documents and a default application for them, in rounds of:
// - start to the first presented frame (goal at most 0.35 s, a second start: the first round,
//   which fills the GL driver's shader cache, is left out): from just before the process is
//   spawned to the time the program writes at its first Present (TARVEL_REPORT_FIRST_PRESENT);
//   the first round's figure is reported too;
// - resident memory after 3 s in the world with the boxes (goal at most 256 MiB): VmHWM, the
//   peak, and VmRSS from /proc; and the peak likewise with a desktop of 117 trusted launchers
//   whose icons are the first 117 names of the installed Adwaita theme's 48 x 48 pictures
//   (goal at most 280 MiB; a round of its own, after the others);
// - the CPU use of the world in front (no goal) beside the frames a second it shows meanwhile
//   (goal at most the output's 60 Hz: frames wait for the refresh, which Xvfb's GL does not do
//   by itself; counted as the window's damage reports, each taken before the next can come), and
//   of the world covered whole by a window of another client (goal at most 5 % of one core),
//   each over 3 s;
// - the paused world's CPU use (goal at most 1 % of one core): a double click shoots the box
//   ahead, its document opens (the default application records it) and the world pauses; the
//   process's CPU time over the next 3 s.
// Each round ends the program with SIGTERM, which must end it with status 0.
// Then, in rounds on a private headless sway (1920 x 1080), a native Wayland client there, the
// CPU use of the world in front (no goal) and covered by a full-screen window of another client
// (goal at most 5 % of one core), each over 3 s: frames follow the compositor's callbacks, and
// sway sends none to what a full-screen window hides.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "report/report.h"
#include "support/process.h"
#include "support/wayland_recorder.h"
#include "support/wayland_session.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

const bench::Figure kFirstStart{"first_start_to_first_frame_s", "s", {}, ""};
const bench::Figure kStart{"start_to_first_frame_s", "s", bench::AtMost(0.35), ""};
const bench::Figure kPeak{"resident_peak_mib", "MiB", bench::AtMost(256), ""};
const bench::Figure kResident{"resident_mib", "MiB", bench::AtMost(256), ""};
const bench::Figure kLaunchersPeak{"resident_peak_117_launchers_mib", "MiB", bench::AtMost(280),
                                   ""};
constexpr int kLaunchers = 117;
const char* const kIconFolder = "/usr/share/icons/Adwaita/48x48";
const bench::Figure kFront{"front_world_cpu_percent", "%", {}, ""};
const bench::Figure kFrontFps{"front_world_frames_per_second", "fps", bench::AtMost(60.5), ""};
const bench::Figure kCovered{"covered_world_cpu_percent", "%", bench::AtMost(5), ""};
const bench::Figure kPaused{"paused_world_cpu_percent", "%", bench::AtMost(1), ""};
const bench::Figure kWaylandFront{"wayland_front_world_cpu_percent", "%", {}, ""};
const bench::Figure kWaylandCovered{"wayland_covered_world_cpu_percent", "%", bench::AtMost(5), ""};
constexpr int kRounds = 5;
constexpr int kWidth = 1920, kHeight = 1080;

double Monotonic() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The monotonic time the program wrote at its first Present, once it has.
std::optional<double> FirstPresent(const std::string& stderrPath) {
  const std::string text = ReadAll(stderrPath);
  const std::string mark = "tarvel: first frame presented at monotonic ";
  const auto at = text.find(mark);
  if (at == std::string::npos || text.find('\n', at) == std::string::npos) return std::nullopt;
  return std::strtod(text.c_str() + at + mark.size(), nullptr);
}

// A "VmHWM:" or "VmRSS:" line of /proc/PID/status in MiB.
std::optional<double> StatusMiB(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0)
      return std::strtod(line.c_str() + key.size() + 1, nullptr) / 1024;
  return std::nullopt;
}

// The process's CPU time (all its threads) in seconds.
std::optional<double> CpuSeconds(pid_t pid) {
  clockid_t clock;
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return std::nullopt;
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The frames a second shown in window over 3 s: each damage report is taken (subtracted) at
// once, so that the next change of the window's contents, the next frame, reports again.
std::optional<double> FramesPerSecond(Display* d, Window window) {
  int event = 0, error = 0;
  if (!XDamageQueryExtension(d, &event, &error)) return std::nullopt;
  const Damage damage = XDamageCreate(d, window, XDamageReportNonEmpty);
  XSync(d, False);
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
  }
  XDamageSubtract(d, damage, None, None);
  int frames = 0;
  const double t0 = Monotonic();
  while (Monotonic() - t0 < 3) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == event + XDamageNotify) {
        ++frames;
        XDamageSubtract(d, damage, None, None);
        XFlush(d);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const double seconds = Monotonic() - t0;
  XDamageDestroy(d, damage);
  XSync(d, False);
  return frames / seconds;
}

// The program's world window (class Tarvel, type normal), or 0.
Window WorldWindow(testsupport::XClient& client) {
  for (Window w : client.FindWindows("Tarvel")) {
    auto types = client.AtomList(w, "_NET_WM_WINDOW_TYPE");
    if (std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_NORMAL") != types.end())
      return w;
  }
  return 0;
}

// The process's CPU use over 3 s (or while during runs, at least as long), in % of one core.
std::optional<double> CpuPercent(
    pid_t pid, const std::function<void()>& during = [] {
      std::this_thread::sleep_for(std::chrono::seconds(3));
    }) {
  const std::optional<double> cpu0 = CpuSeconds(pid);
  const double t0 = Monotonic();
  during();
  const std::optional<double> cpu1 = CpuSeconds(pid);
  if (!cpu0 || !cpu1) return std::nullopt;
  return (*cpu1 - *cpu0) / (Monotonic() - t0) * 100;
}

struct Round {
  std::optional<double> start, peak, resident, front, frontFps, covered, paused;
};

struct WaylandRound {
  std::optional<double> front, covered;
};

class Bench {
 public:
  explicit Bench(const testsupport::XServer& x) : x_(x) {
    char tmpl[] = "/tmp/tarvel-bench-program-XXXXXX";
    root_ = mkdtemp(tmpl);
    home_ = root_ + "/home";
    for (const char* d : {"/Desktop", "/data/applications", "/config"})
      fs::create_directories(home_ + d);
    const std::string opener = root_ + "/opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << Opened() << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ofstream(home_ + "/data/applications/bench-opener.desktop")
        << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << opener
        << " %f\nMimeType=text/plain;\n";
    std::ofstream(home_ + "/config/mimeapps.list")
        << "[Default Applications]\ntext/plain=bench-opener.desktop\n";
    for (int i = 0; i < 9; ++i)
      std::ofstream(home_ + "/Desktop/notes " + std::to_string(i) + ".txt") << "notes\n";
  }
  ~Bench() { fs::remove_all(root_); }

  // Puts trusted launchers in place of the documents: one per icon of the theme's 48 x 48
  // pictures, by name, the first count names in order; false when the theme has fewer.
  bool UseLaunchers(int count) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(kIconFolder, error))
      if (entry.path().extension() == ".png") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (int(names.size()) < count) return false;
    fs::remove_all(home_ + "/Desktop");
    fs::create_directories(home_ + "/Desktop");
    for (int i = 0; i < count; ++i) {
      const std::string path = home_ + "/Desktop/app " + std::to_string(i) + ".desktop";
      std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=App " << i
                          << "\nExec=true\nIcon=" << names[std::size_t(i)] << "\n";
      fs::permissions(path, fs::perms::owner_all);  // executable: trusted, as file managers ask
    }
    return true;
  }

  // One run that only reads the peak resident memory 3 s after the first frame.
  std::optional<double> PeakOnly() {
    const std::string err = root_ + "/peak-stderr.txt";
    testsupport::Process program({TARVEL_BIN_DIR "/tarvel"}, Env(), err);
    if (!program.Started()) return Fail(std::optional<double>{}, "the program did not start");
    if (!testsupport::WaitUntil(30000, [&] { return FirstPresent(err).has_value(); }))
      return Fail(std::optional<double>{}, "no first frame within 30 s:\n" + ReadAll(err));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the boxes come at the first check
    const std::optional<double> peak = StatusMiB(program.Pid(), "VmHWM");
    kill(program.Pid(), SIGTERM);
    if (program.Wait(15000) != std::optional<int>(0))
      return Fail(std::optional<double>{}, "SIGTERM did not end it with 0");
    return peak;
  }

  // Whether a round could not measure everything.
  bool Failed() const { return failed_; }

  // One run of the program in the Wayland session.
  WaylandRound RunWayland(const testsupport::WaylandSession& session) {
    WaylandRound r;
    const std::string err = root_ + "/wayland-stderr.txt";
    auto env = session.ClientEnvironment();
    for (const std::string& entry : Env())
      if (entry.rfind("DISPLAY=", 0) != 0) env.push_back(entry);
    testsupport::Process program({TARVEL_BIN_DIR "/tarvel"}, env, err);
    if (!program.Started()) return Fail(r, "the program did not start in the Wayland session");
    if (!testsupport::WaitUntil(30000, [&] { return FirstPresent(err).has_value(); }))
      return Fail(r, "no first frame in the Wayland session within 30 s:\n" + ReadAll(err));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    r.front = CpuPercent(program.Pid());
    {
      testsupport::WaylandRecorder cover(session, "cover", true);
      if (!cover.Ok()) return Fail(r, "the covering window did not show");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      r.covered = CpuPercent(program.Pid());
    }
    kill(program.Pid(), SIGTERM);
    if (program.Wait(15000) != std::optional<int>(0))
      return Fail(r, "SIGTERM did not end it with 0 in the Wayland session");
    return r;
  }

  // One run of the program; a figure it could not measure stays empty, with the reason on
  // standard error.
  Round Run() {
    Round r;
    fs::remove(Opened());
    const std::string err = root_ + "/stderr.txt";
    const double spawned = Monotonic();
    testsupport::Process program({TARVEL_BIN_DIR "/tarvel"}, Env(), err);
    if (!program.Started()) return Fail(r, "the program did not start");
    std::optional<double> presented;
    testsupport::WaitUntil(30000, [&] { return (presented = FirstPresent(err)).has_value(); });
    if (!presented) return Fail(r, "no first frame within 30 s:\n" + ReadAll(err));
    r.start = *presented - spawned;

    std::this_thread::sleep_for(std::chrono::seconds(3));  // the boxes come at the first check
    r.peak = StatusMiB(program.Pid(), "VmHWM");
    r.resident = StatusMiB(program.Pid(), "VmRSS");

    testsupport::XClient client(x_.Display());
    const Window world = client.Ok() ? WorldWindow(client) : 0;
    int gx = 0, gy = 0, gw = 0, gh = 0;
    if (world == 0 || !client.Geometry(world, gx, gy, gw, gh)) return Fail(r, "no world window");
    r.front = CpuPercent(program.Pid(), [&] { r.frontFps = FramesPerSecond(client.Raw(), world); });
    {
      // A window of this client over the whole screen; the world no longer draws under it.
      Display* d = client.Raw();
      XSetWindowAttributes attributes{};
      attributes.override_redirect = True;
      const Window cover =
          XCreateWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, CopyFromParent,
                        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
      XMapRaised(d, cover);
      client.Sync();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      r.covered = CpuPercent(program.Pid());
      XDestroyWindow(d, cover);
      client.Sync();
    }
    client.MoveTo(gx + gw / 2, gy + gh / 2);
    client.Click(1, 2);  // a double click shoots at the box ahead
    client.Sync();
    if (!testsupport::WaitUntil(10000, [&] { return fs::exists(Opened()); }))
      return Fail(r, "the shot opened no document");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    r.paused = CpuPercent(program.Pid());

    kill(program.Pid(), SIGTERM);
    if (program.Wait(15000) != std::optional<int>(0))
      return Fail(r, "SIGTERM did not end it with 0");
    return r;
  }

 private:
  std::string Opened() const { return root_ + "/opened"; }

  std::vector<std::string> Env() const {
    return {"DISPLAY=" + x_.Display(),
            "HOME=" + home_,
            "XDG_DATA_HOME=" + home_ + "/data",
            "XDG_CONFIG_HOME=" + home_ + "/config",
            "XDG_CACHE_HOME=" + home_ + "/cache",
            "XDG_STATE_HOME=" + home_ + "/state",
            "SDL_AUDIODRIVER=dummy",
            "GSETTINGS_BACKEND=memory",
            "NO_AT_BRIDGE=1",
            "TARVEL_REPORT_FIRST_PRESENT=1"};
  }

  template <typename R>
  R Fail(R r, const std::string& why) {
    std::fprintf(stderr, "whole_program: %s\n", why.c_str());
    failed_ = true;
    return r;
  }

  const testsupport::XServer& x_;
  std::string root_, home_;
  bool failed_ = false;
};

template <typename R>
double MedianOfKnown(const std::vector<R>& rounds, std::optional<double> R::*figure) {
  std::vector<double> values;
  for (const R& r : rounds)
    if (r.*figure) values.push_back(*(r.*figure));
  // A figure some round could not measure is not measured.
  return values.size() == rounds.size() ? bench::Median(values) : bench::Median({});
}

}  // namespace

int main() {
  bench::Announce({kFirstStart, kStart, kPeak, kResident, kLaunchersPeak, kFront, kFrontFps,
                   kCovered, kPaused, kWaylandFront, kWaylandCovered});
  testsupport::XServer x(true, kWidth, kHeight);
  if (!x.Ok()) {
    std::fprintf(stderr, "whole_program: Xvfb or openbox did not start\n");
    return 1;
  }
  // Windows come and go while the bench reads them (the splash): a vanished one is no error.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Bench bench(x);
  std::vector<Round> rounds;
  for (int i = 0; i < kRounds; ++i) rounds.push_back(bench.Run());
  bench::Report(kFirstStart, MedianOfKnown(std::vector<Round>{rounds.front()}, &Round::start));
  bench::Report(kStart,
                MedianOfKnown(std::vector<Round>(rounds.begin() + 1, rounds.end()), &Round::start));
  bench::Report(kPeak, MedianOfKnown(rounds, &Round::peak));
  bench::Report(kResident, MedianOfKnown(rounds, &Round::resident));
  bench::Report(kFront, MedianOfKnown(rounds, &Round::front));
  bench::Report(kFrontFps, MedianOfKnown(rounds, &Round::frontFps));
  bench::Report(kCovered, MedianOfKnown(rounds, &Round::covered));
  bench::Report(kPaused, MedianOfKnown(rounds, &Round::paused));
  {
    Bench launchers(x);
    if (launchers.UseLaunchers(kLaunchers)) {
      std::vector<double> peaks;
      for (int i = 0; i < kRounds; ++i)
        if (auto peak = launchers.PeakOnly()) peaks.push_back(*peak);
      if (int(peaks.size()) == kRounds) bench::Report(kLaunchersPeak, bench::Median(peaks));
    } else {
      std::fprintf(stderr, "whole_program: fewer than %d icons in %s\n", kLaunchers, kIconFolder);
    }
  }
  std::vector<WaylandRound> waylandRounds;
  {
    testsupport::WaylandSession session(kWidth, kHeight);
    if (session.Ok()) {
      for (int i = 0; i < kRounds; ++i) waylandRounds.push_back(bench.RunWayland(session));
    } else {
      std::fprintf(stderr, "whole_program: the headless sway did not start\n");
      waylandRounds.resize(1);
    }
  }
  bench::Report(kWaylandFront, MedianOfKnown(waylandRounds, &WaylandRound::front));
  bench::Report(kWaylandCovered, MedianOfKnown(waylandRounds, &WaylandRound::covered));
  return bench.Failed() ? 1 : 0;
}
