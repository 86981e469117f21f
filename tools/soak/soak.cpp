// tarvel_soak [MINUTES]: the built program with its shipped world under random input for
// MINUTES (default 2) on a private Xvfb with openbox, in a temporary HOME. It walks (held keys,
// each hold followed by the opposite one), drags, double-, right- and middle-clicks, rolls the
// wheel, activates its own windows, closes context menus, and changes the desktop folder; it
// samples the program's resident memory and CPU time every few seconds. It fails when the
// program dies, when the resident memory grows by more than 5 % after the first minute, or when
// a key or button is left down at the end. TARVEL_SOAK_SEED=N repeats a run.
// `tarvel_soak --handler LOG WHAT` is the handler the soak's desktop entries open.
#include <X11/Xlib.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "soak_home.h"
#include "soak_input.h"
#include "soak_rules.h"
#include "support/process.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

using Clock = std::chrono::steady_clock;
using soak::Sample;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;
constexpr double kSampleEvery = 3, kChurnEvery = 4;
// Legitimate ends (status 0) after which the soak gives up: the input would be at fault.
constexpr int kMaxLegitimateEnds = 3;
// Ended children of the program nobody reaps: a moment between an end and the next loop turn
// shows one or two; more are a leak of processes.
constexpr int kMaxUnreaped = 4;

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the process table shows of the program's surroundings.
struct Scan {
  std::set<pid_t> menus;       // TarvelContextMenu processes the program started, alive
  std::set<pid_t> wallpapers;  // TarvelWallpaper processes, alive
  int handlers = 0;            // the driver's handler windows, alive
  int programZombies = 0;      // ended children of the program nobody has reaped
};

// Calls visit(pid, stat) for every process but this driver.
template <typename Visit>
void ForEachProcess(Visit visit) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return;
  while (dirent* e = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0 || pid == getpid()) continue;
    if (auto stat = soak::ParseProcStat(ReadFile("/proc/" + std::to_string(pid) + "/stat")))
      visit(pid, *stat);
  }
  closedir(proc);
}

// A child of this driver that came to it when its parent ended (it is their subreaper): not
// the X server or the window manager, which it started itself.
bool IsOrphan(const soak::ProcStat& stat) {
  return stat.ppid == getpid() && stat.name != "Xvfb" && stat.name != "openbox";
}

// Reads the process table; reaps ended orphans, but not the program, whose end the run itself
// waits for.
Scan ScanProcesses(pid_t program) {
  Scan s;
  ForEachProcess([&](pid_t pid, const soak::ProcStat& stat) {
    const bool ended = stat.state == 'Z' || stat.state == 'X';
    if (stat.ppid == program && ended) ++s.programZombies;
    if (ended && pid != program && IsOrphan(stat)) waitpid(pid, nullptr, WNOHANG);
    if (ended) return;
    // The program starts the menus itself; a menu's own children carry its command name until
    // they exec what it launches, and are no menu of their own.
    if (stat.name == "TarvelContextMe" && stat.ppid == program) s.menus.insert(pid);
    if (stat.name == "TarvelWallpaper") s.wallpapers.insert(pid);
    if (stat.name == "tarvel_soak") ++s.handlers;
  });
  return s;
}

// Ends the orphans (handlers, menus, the wallpaper) by their ids, and reaps them.
void EndOrphans() {
  for (int round = 0; round < 3; ++round) {
    std::vector<pid_t> orphans;
    ForEachProcess([&](pid_t pid, const soak::ProcStat& stat) {
      if (IsOrphan(stat)) orphans.push_back(pid);
    });
    if (orphans.empty()) return;
    for (pid_t pid : orphans) kill(pid, SIGTERM);
    Sleep(300);
    for (pid_t pid : orphans) {
      if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  }
}

std::optional<Sample> Measure(pid_t pid, double seconds) {
  const std::string base = "/proc/" + std::to_string(pid);
  const auto rss = soak::ParseVmRssKiB(ReadFile(base + "/status"));
  const auto stat = soak::ParseProcStat(ReadFile(base + "/stat"));
  if (!rss || !stat) return std::nullopt;
  int files = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(base + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++files;
  return Sample{seconds, *rss, static_cast<double>(stat->cpuTicks) / sysconf(_SC_CLK_TCK), files};
}

// The program's world window (class Tarvel, a normal window) once the splash has gone.
bool WaitForWorld(testsupport::XClient& x, testsupport::Process& program) {
  auto ofType = [&](const char* type) {
    for (Window w : x.FindWindows("Tarvel")) {
      auto types = x.AtomList(w, "_NET_WM_WINDOW_TYPE");
      if (std::find(types.begin(), types.end(), type) != types.end()) return true;
    }
    return false;
  };
  return testsupport::WaitUntil(60000,
                                [&] {
                                  return !program.Running() ||
                                         (ofType("_NET_WM_WINDOW_TYPE_NORMAL") &&
                                          !ofType("_NET_WM_WINDOW_TYPE_SPLASH"));
                                }) &&
         program.Running();
}

// Starts the program with its output going to the log file (shown when the soak fails).
std::unique_ptr<testsupport::Process> StartProgram(const soak::SoakHome& home,
                                                   const std::string& display,
                                                   const std::string& log) {
  std::fflush(nullptr);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  const int saved1 = dup(1), saved2 = dup(2);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  auto program = std::make_unique<testsupport::Process>(std::vector<std::string>{home.Program()},
                                                        home.ProgramEnv(display));
  dup2(saved1, 1);
  dup2(saved2, 2);
  for (int fd : {saved1, saved2, out})
    if (fd >= 0) close(fd);
  return program;
}

// Where a program that hangs is stuck: every thread's stack, appended to the log, when gdb is
// installed.
void AppendStacks(pid_t pid, const std::string& log) {
  if (access("/usr/bin/gdb", X_OK) != 0) return;
  const std::string command = "/usr/bin/gdb -p " + std::to_string(pid) +
                              " -batch -ex 'thread apply all bt' >>" + log + " 2>&1";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "soak: gdb could not attach\n");
}

std::string Tail(const std::string& path, std::size_t lines) {
  std::ifstream in(path);
  std::vector<std::string> all;
  std::string line;
  while (std::getline(in, line)) all.push_back(line);
  std::string out;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    out += "  | " + all[i] + "\n";
  return out;
}

// One run of the program, from its start to its end (or the end of the soak).
struct Run {
  std::unique_ptr<testsupport::Process> process;
  Clock::time_point started;
  std::vector<Sample> samples;
  std::string end;             // how it ended, empty while it runs
  bool endedByItself = false;  // status 0 before the soak's end
};

// The random input and its counts.
class Driver {
 public:
  Driver(Display* dpy, std::uint32_t seed)
      : hands_(dpy), windows_(dpy, kScreenWidth, kScreenHeight), seed_(seed) {}

  // The next random action. Each action draws from a generator of its own, seeded from the
  // run's seed and its number, so that a seed repeats the same actions however long the
  // program takes to answer. Walking waits while something that can change the window in
  // front is pending (a launch, a menu, a handler window), so that each hold and its
  // opposite both walk or both stand.
  void Act(bool settled) {
    rng_.seed(seed_ + 0x9E3779B9u * ++actions_);
    const std::vector<double> weights = {5, 2, 1.5, 1, 0.7, 1.5, 0.8, 0.4, 1.2, 0.5};
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    int action = pick(rng_);
    if (!settled && (action == 0 || action == 5)) {
      // Something else instead: the same choice among the actions that do not walk.
      ++counts_["walks deferred"];
      std::vector<double> still = weights;
      still[0] = still[5] = 0;
      action = std::discrete_distribution<int>(still.begin(), still.end())(rng_);
    }
    switch (action) {
      case 0:
        WalkPair();
        break;
      case 1:
        Drag();
        break;
      case 2:
        DoubleClick();
        break;
      case 3:
        ClickAt(3, "right clicks");
        lastShot_ = Clock::now();
        break;
      case 4:
        ClickAt(2, "middle clicks");
        break;
      case 5:
        WheelPair();
        break;
      case 6:
        windows_.Activate(Uniform(0, 1));
        ++counts_["activations"];
        Sleep(Uniform(150, 400));
        break;
      case 7:
        CloseMenu();
        break;
      case 8:
        ClickAt(1, "left clicks");  // resumes a paused world
        break;
      default:
        Sleep(Uniform(200, 800));
        break;
    }
  }

  void CloseMenu() {
    hands_.KeyTap("Escape");  // the program ends the context menu on Esc
    ++counts_["Esc taps"];
    Sleep(200);
  }

  bool ShotRecently() const { return Since(lastShot_) < 1.2; }
  soak::Hands& HandsOf() { return hands_; }
  const std::map<std::string, int>& Counts() const { return counts_; }
  void Count(const std::string& what) { ++counts_[what]; }

 private:
  int Uniform(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

  // A point in the middle of the screen, where the world window shows.
  void MoveSomewhere() {
    hands_.MoveTo(Uniform(kScreenWidth / 5, kScreenWidth * 4 / 5),
                  Uniform(kScreenHeight / 5, kScreenHeight * 4 / 5));
    Sleep(Uniform(20, 80));
  }

  void WalkPair() {
    static const char* const keys[][2] = {{"w", "s"},        {"a", "d"},       {"s", "w"},
                                          {"d", "a"},        {"Up", "Down"},   {"Down", "Up"},
                                          {"Left", "Right"}, {"Right", "Left"}};
    const auto& pair = keys[Uniform(0, 7)];
    const int hold = Uniform(80, 400);
    for (const char* key : pair) {
      hands_.KeyDown(key);
      Sleep(hold);
      hands_.KeyUp(key);
      // The player brakes for a quarter of a second: the opposite hold starts from a stand,
      // or it would walk less far than the first.
      Sleep(Uniform(350, 500));
    }
    ++counts_["walks"];
  }

  // A drag that turns the view and mostly back, so that the view keeps to the icon wall the
  // player starts facing; the button stays down a few frames after the last move.
  void Drag() {
    const int x = Uniform(kScreenWidth / 3, kScreenWidth * 2 / 3);
    const int y = Uniform(kScreenHeight / 3, kScreenHeight * 2 / 3);
    hands_.MoveTo(x, y);
    Sleep(Uniform(20, 60));
    hands_.ButtonDown(1);
    const int steps = Uniform(4, 10), dx = Uniform(-25, 25), dy = Uniform(-8, 8);
    const bool back = Uniform(0, 3) != 0;
    for (int i = 1; i <= 2 * steps; ++i) {
      const int k = i <= steps || !back ? i : 2 * steps - i;
      hands_.MoveTo(x + dx * k / 2, y + dy * k / 2);
      Sleep(Uniform(15, 40));
    }
    Sleep(60);
    hands_.ButtonUp(1);
    ++counts_["drags"];
  }

  void DoubleClick() {
    MoveSomewhere();
    hands_.Click(1);
    Sleep(Uniform(20, 80));
    hands_.Click(1);
    lastShot_ = Clock::now();
    ++counts_["double clicks"];
    Sleep(Uniform(100, 400));
  }

  void ClickAt(unsigned button, const char* name) {
    MoveSomewhere();
    hands_.Click(button);
    ++counts_[name];
    Sleep(Uniform(100, 400));
  }

  // A notch away and, once its walk is over, a notch back.
  void WheelPair() {
    MoveSomewhere();
    const bool away = Uniform(0, 1) == 0;
    hands_.Click(away ? 4 : 5);
    Sleep(Uniform(800, 1000));
    hands_.Click(away ? 5 : 4);
    Sleep(Uniform(800, 1000));
    counts_["wheel notches"] += 2;
  }

  soak::Hands hands_;
  soak::OwnWindows windows_;
  std::uint32_t seed_;
  std::uint32_t actions_ = 0;
  std::mt19937 rng_;
  Clock::time_point lastShot_{};
  std::map<std::string, int> counts_;
};

double MiB(long kib) {
  return static_cast<double>(kib) / 1024.0;
}

// The table of one run: a row every 15 s and the last sample.
void PrintTable(const Run& run) {
  std::printf("   time  RSS MiB   CPU s  CPU %%  open files\n");
  double lastCpu = 0, lastTime = 0, lastRow = -100;
  for (std::size_t i = 0; i < run.samples.size(); ++i) {
    const Sample& s = run.samples[i];
    if (s.seconds - lastRow >= 15 || i + 1 == run.samples.size()) {
      const double share =
          s.seconds > lastTime ? (s.cpuSeconds - lastCpu) / (s.seconds - lastTime) : 0;
      std::printf("  %2d:%02d  %7.1f  %6.1f  %5.0f  %10d\n", static_cast<int>(s.seconds) / 60,
                  static_cast<int>(s.seconds) % 60, MiB(s.rssKiB), s.cpuSeconds, 100 * share,
                  s.openFiles);
      lastRow = s.seconds;
      lastCpu = s.cpuSeconds;
      lastTime = s.seconds;
    }
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: tarvel_soak [MINUTES]   (default 2; TARVEL_SOAK_SEED=N repeats a run)\n");
  return 2;
}

int Soak(double minutes) {
  std::uint32_t seed = std::random_device{}();
  if (const char* s = std::getenv("TARVEL_SOAK_SEED")) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(s, &end, 10);
    if (*s == '\0' || *end != '\0' || v > 0xFFFFFFFFul) {
      std::fprintf(stderr, "soak: TARVEL_SOAK_SEED must be a whole number below 2^32\n");
      return 2;
    }
    seed = static_cast<std::uint32_t>(v);
  }
  std::mt19937 churn(seed ^ 0x5bd1e995u);  // the desktop folder's changes
  std::printf("soak: seed %u (TARVEL_SOAK_SEED=%u repeats it), %.3g minutes\n", seed, seed,
              minutes);

  // Whatever the program starts and leaves behind comes to this driver, which ends it.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  soak::SoakHome home(TARVEL_BIN_DIR, self);
  if (!home.Ok()) {
    std::fprintf(stderr, "soak: FAIL: cannot set up the temporary HOME and program copy\n");
    return 1;
  }
  testsupport::XServer server(true, kScreenWidth, kScreenHeight);
  if (!server.Ok()) {
    std::fprintf(stderr, "soak: FAIL: no private Xvfb with openbox\n");
    return 1;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows come and go
  testsupport::XClient x(server.Display());
  if (!x.Ok()) return 1;
  const std::string log =
      std::filesystem::temp_directory_path() / ("tarvel-soak-" + std::to_string(getpid()) + ".log");
  std::printf("soak: display %s, program output in %s\n", server.Display().c_str(), log.c_str());

  std::vector<Run> runs;
  std::vector<std::string> failures;
  Driver driver(x.Raw(), seed);
  std::set<pid_t> menusSeen;
  std::map<pid_t, Clock::time_point> menuSince;
  int maxZombies = 0, menusKilled = 0;

  auto startRun = [&] {
    Run run;
    run.process = StartProgram(home, server.Display(), log);
    run.started = Clock::now();
    if (!run.process->Started() || !WaitForWorld(x, *run.process)) {
      failures.push_back("the program showed no world window within 60 s");
      return false;
    }
    runs.push_back(std::move(run));
    Sleep(2500);  // the first desktop check makes the boxes
    return true;
  };

  const auto soakStart = Clock::now();
  const double total = minutes * 60;
  bool running = startRun();
  double nextSample = 0, nextChurn = kChurnEvery;
  while (running && Since(soakStart) < total) {
    Run& run = runs.back();
    // The program's end: status 0 is one of its own ways out (the exit button, falling off
    // the world); anything else is a failure.
    if (auto status = run.process->Wait(0)) {
      const Scan scan = ScanProcesses(run.process->Pid());
      const bool fell = !scan.wallpapers.empty();
      if (*status != 0) {
        run.end = *status > 128 ? "killed by signal " + std::to_string(*status - 128)
                                : "ended with status " + std::to_string(*status);
        failures.push_back("the program " + run.end + " after " +
                           std::to_string(static_cast<int>(Since(run.started))) + " s");
        break;
      }
      run.end = fell ? "ended with status 0: the player fell off the world (wallpaper started)"
                     : "ended with status 0: the exit button or another close";
      run.endedByItself = true;
      std::printf("soak: at %.0f s the program %s; starting it again with a new baseline\n",
                  Since(soakStart), run.end.c_str());
      driver.HandsOf().ReleaseAll();
      EndOrphans();
      if (static_cast<int>(runs.size()) > kMaxLegitimateEnds) {
        failures.push_back("the program ended by its own ways " + std::to_string(runs.size()) +
                           " times: the input walks too far");
        break;
      }
      running = startRun();
      nextSample = Since(soakStart);
      continue;
    }

    const Scan scan = ScanProcesses(run.process->Pid());
    maxZombies = std::max(maxZombies, scan.programZombies);
    for (pid_t m : scan.menus) {
      menusSeen.insert(m);
      menuSince.emplace(m, Clock::now());
    }
    std::erase_if(menuSince, [&](const auto& m) { return !scan.menus.count(m.first); });
    // A menu left open: Esc after 2 s (the program ends it); after 8 s the driver does.
    for (const auto& [pid, since] : menuSince) {
      if (Since(since) > 8) {
        kill(pid, SIGTERM);
        ++menusKilled;
      } else if (Since(since) > 2) {
        driver.CloseMenu();
        break;
      }
    }
    if (Since(soakStart) >= nextSample) {
      if (auto s = Measure(run.process->Pid(), Since(run.started))) run.samples.push_back(*s);
      nextSample += kSampleEvery;
    }
    if (Since(soakStart) >= nextChurn) {
      home.Churn(churn);
      driver.Count("desktop changes");
      nextChurn += kChurnEvery;
    }
    const bool settled = scan.menus.empty() && scan.handlers == 0 && !driver.ShotRecently();
    driver.Act(settled);
    while (XPending(x.Raw())) {
      XEvent e;
      XNextEvent(x.Raw(), &e);
    }
  }

  // The end check: the driver lets go of its own keys and buttons; nothing may stay down,
  // neither while the program runs nor after it has unloaded.
  driver.HandsOf().ReleaseAll();
  Sleep(300);
  if (!runs.empty() && runs.back().end.empty()) {
    Run& run = runs.back();
    if (!ScanProcesses(run.process->Pid()).menus.empty()) driver.CloseMenu();
    Sleep(500);
    for (const std::string& h : soak::HeldKeysAndButtons(x.Raw()))
      failures.push_back(h + " is down at the end while the program runs");
    kill(run.process->Pid(), SIGTERM);
    const auto status = run.process->Wait(20000);
    run.end = status ? "ended at the soak's end with status " + std::to_string(*status)
                     : "did not end within 20 s of SIGTERM";
    if (!status) AppendStacks(run.process->Pid(), log);
    if (status != std::optional<int>(0)) failures.push_back("the program " + run.end);
    Sleep(300);
    for (const std::string& h : soak::HeldKeysAndButtons(x.Raw()))
      failures.push_back(h + " is down after the program ended");
  }
  EndOrphans();

  // The figures.
  std::printf("soak: %.0f s of input; runs of the program: %zu\n", Since(soakStart), runs.size());
  std::vector<soak::RunSamples> memory;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    memory.push_back({run.samples, run.endedByItself});
    std::printf("run %zu: %s\n", i + 1, run.end.c_str());
    if (run.samples.empty()) continue;
    PrintTable(run);
    const soak::GrowthVerdict v = soak::JudgeMemoryGrowth(run.samples);
    const Sample& first = run.samples.front();
    const Sample& last = run.samples.back();
    std::printf("  RSS at start %.1f MiB", MiB(first.rssKiB));
    if (v.judged) {
      std::printf(
          ", at minute one %.1f MiB, at the end %.1f MiB (median of the last samples): "
          "%+.1f %% (limit +5 %%)",
          MiB(v.baselineKiB), MiB(v.laterKiB), 100 * v.growth);
      if (v.failed)
        failures.push_back("resident memory of run " + std::to_string(i + 1) + " grew by " +
                           std::to_string(100 * v.growth) + " % after its first minute");
    } else {
      std::printf(", at the end %.1f MiB (too short a run to judge growth)", MiB(last.rssKiB));
    }
    std::printf("\n  CPU time %.1f s in %.0f s (%.0f %% of one core)\n", last.cpuSeconds,
                last.seconds, 100 * last.cpuSeconds / std::max(last.seconds, 1.0));
  }
  if (maxZombies > kMaxUnreaped)
    failures.push_back(std::to_string(maxZombies) +
                       " ended children of the program were left unreaped (zombies)");
  const soak::SoakMemoryVerdict memoryVerdict = soak::JudgeSoakMemory(memory);
  if (memoryVerdict.tooShort && failures.empty())
    failures.push_back("no run lasted long enough past its first minute to judge memory");
  else if (!memoryVerdict.judged)
    std::printf(
        "soak: memory growth not judged: the program ended by its own way out before a run "
        "passed its first minute\n");
  std::printf("soak: input:");
  for (const auto& [what, n] : driver.Counts()) std::printf(" %s %d,", what.c_str(), n);
  std::printf(
      "\nsoak: launches seen %d, context menus seen %zu (closed by the driver %d), "
      "unreaped children of the program at most %d\n",
      home.Launches(), menusSeen.size(), menusKilled, maxZombies);
  if (!failures.empty()) {
    std::printf("soak: FAIL (seed %u)\n", seed);
    for (const std::string& f : failures) std::printf("  - %s\n", f.c_str());
    std::printf("soak: the program's last output (all of it in %s):\n%s", log.c_str(),
                Tail(log, 30).c_str());
    return 1;
  }
  std::printf("soak: PASS\n");
  std::filesystem::remove(log);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--handler") return soak::RunHandler(argv[2], argv[3]);
  if (argc > 2) return Usage();
  double minutes = 2;
  if (argc == 2) {
    char* end = nullptr;
    minutes = std::strtod(argv[1], &end);
    if (end == argv[1] || *end != '\0' || !(minutes > 0) || minutes > 24 * 60) return Usage();
  }
  return Soak(minutes);
}
