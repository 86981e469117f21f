// The whole program under a private X server with openbox: started without arguments it
// relaunches itself with "runas", shows the splash, then the world window over the work area
// without taking the focus; closing that window ends the program with status 0 and leaves no
// snapshot files. One world runs per display, and it lets go of simulated input left held.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (Bool, None) clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "support/process.h"
#include "support/world_files.h"
#include "support/world_home.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kStateMs;

bool HasAtom(testsupport::XClient& client, Window w, const char* property, const char* atom) {
  auto atoms = client.AtomList(w, property);
  return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// The first viewable window of class Tarvel with that window type, or 0.
Window FindOfType(testsupport::XClient& client, const char* type) {
  for (Window w : client.FindWindows("Tarvel"))
    if (HasAtom(client, w, "_NET_WM_WINDOW_TYPE", type)) return w;
  return 0;
}

Window ActiveWindow(Display* d) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  Window active = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      count == 1)
    active = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return active;
}

Window Focus(Display* d) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return focus;
}

void RequestClose(Display* d, Window w) {
  testsupport::SendRootMessage(d, w, "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

std::string CommandLineOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WholeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ok());
    install.CopyProgram();
    fs::create_directories(app + "/3DEngine/Maps");
    fs::create_directories(app + "/3DEngine/maps");
    // A flat terrain to stand on.
    std::ofstream(app + "/3DEngine/Maps/Quits.map") << "hmap flat.raw\n";
    auto height = testsupport::HeightFile(1);
    std::ofstream(app + "/3DEngine/maps/flat.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(height.data()),
               static_cast<std::streamsize>(height.size()));
  }

  std::vector<std::string> Env() const {
    std::vector<std::string> env = install.Environment();
    env.push_back("DISPLAY=" + x.Display());
    return env;
  }

  void ExpectNoSnapshots() const {
    for (const char* name : {"Game0.sav", "Game1.sav"}) {
      EXPECT_FALSE(fs::exists(app + "/" + name));
      EXPECT_FALSE(fs::exists(root + "/home/state/tarvel/" + name));
    }
  }

  testsupport::XServer x{true, 1280, 800};
  const testsupport::Home install{"e2e"};
  const std::string &root = install.root, &app = install.app;
};

TEST_F(WholeProgram, RelaunchesShowsSplashThenTheWorldAndClosesWithStatusZero) {
  testsupport::XClient client(x.Display());
  ASSERT_TRUE(client.Ok());
  testsupport::Process program({app + "/tarvel"}, Env());
  ASSERT_TRUE(program.Started());

  // The splash comes first and stays while the main form loads.
  bool splashSeen = false;
  Window main = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kStateMs);
  while (main == 0 && std::chrono::steady_clock::now() < end) {
    if (FindOfType(client, "_NET_WM_WINDOW_TYPE_SPLASH") != 0) splashSeen = true;
    main = FindOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL");
    if (main == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_NE(main, 0u) << "no world window";
  EXPECT_TRUE(splashSeen);
  EXPECT_TRUE(HasAtom(client, main, "_NET_WM_STATE", "_NET_WM_STATE_BELOW"));
  EXPECT_TRUE(testsupport::WaitUntil(
      kStateMs, [&] { return FindOfType(client, "_NET_WM_WINDOW_TYPE_SPLASH") == 0; }));

  // The same process now runs with the argument "runas".
  EXPECT_EQ(CommandLineOf(program.Pid()), app + "/tarvel" + std::string("\0runas\0", 7));

  // Over the work area (the whole screen under openbox without panels), 8 pixels taller.
  int gx = -1, gy = -1, gw = 0, gh = 0;
  ASSERT_TRUE(client.Geometry(main, gx, gy, gw, gh));
  EXPECT_EQ((std::vector<int>{gx, gy, gw, gh}), (std::vector<int>{0, 0, 1280, 808}));

  // It never takes the focus, not even when clicked.
  EXPECT_NE(ActiveWindow(client.Raw()), main);
  client.MoveTo(640, 400);
  client.Click(1);
  client.Sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(ActiveWindow(client.Raw()), main);
  EXPECT_NE(Focus(client.Raw()), main);
  EXPECT_TRUE(program.Running());

  RequestClose(client.Raw(), main);
  EXPECT_EQ(program.Wait(kStateMs), std::optional<int>(0));
  ExpectNoSnapshots();
}

TEST_F(WholeProgram, TerminationSignalUnloadsLikeAClose) {
  testsupport::XClient client(x.Display());
  testsupport::Process program({app + "/tarvel", "runas"}, Env());
  ASSERT_TRUE(testsupport::WaitUntil(
      2 * kStateMs, [&] { return FindOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL") != 0; }));
  kill(program.Pid(), SIGTERM);
  EXPECT_EQ(program.Wait(kStateMs), std::optional<int>(0));
  ExpectNoSnapshots();
}

TEST_F(WholeProgram, TheStartupReportNamesEachStepUpToTheFirstFrame) {
  const std::string err = root + "/stderr.txt";
  auto env = Env();
  env.push_back("TARVEL_REPORT_STARTUP=1");
  testsupport::Process program({app + "/tarvel"}, env, err);
  auto steps = [&] {
    std::ifstream in(err);
    // "tarvel: start-up NAME MS ms"
    std::vector<std::pair<std::string, double>> found;
    const std::string mark = "tarvel: start-up ", unit = " ms";
    for (std::string text; std::getline(in, text);) {
      if (text.rfind(mark, 0) != 0 || text.size() < mark.size() + unit.size() ||
          text.compare(text.size() - unit.size(), unit.size(), unit) != 0)
        continue;
      const std::string rest = text.substr(mark.size(), text.size() - mark.size() - unit.size());
      const auto blank = rest.rfind(' ');
      if (blank == std::string::npos) continue;
      found.emplace_back(rest.substr(0, blank), std::stod(rest.substr(blank + 1)));
    }
    return found;
  };
  ASSERT_TRUE(testsupport::WaitUntil(2 * kStateMs, [&] {
    auto s = steps();
    return !s.empty() && s.back().first == "first frame presented";
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // frames go on, the report not
  const auto report = steps();
  ASSERT_GT(report.size(), 5u);
  EXPECT_EQ(report.front().first, "process start");
  EXPECT_EQ(report.back().first, "first frame presented");
  std::vector<std::string> names;
  for (const auto& [name, ms] : report) {
    names.push_back(name);
    EXPECT_GE(ms, 0) << name;
  }
  for (const char* step : {"splash", "graphics device", "map", "shadow map", "first frame drawn"})
    EXPECT_NE(std::find(names.begin(), names.end(), step), names.end()) << step;
  kill(program.Pid(), SIGTERM);
  EXPECT_EQ(program.Wait(kStateMs), std::optional<int>(0));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A second start on the same display (without arguments, so through the relaunch) says which
// process runs the world there and ends with status 1, whatever its runtime folder (the same,
// none, another one); the first world and its snapshots are left as they were, and once it has
// ended a new start runs.
TEST_F(WholeProgram, SecondStartOnTheDisplayEndsWithStatusOneAndLeavesTheFirstAlone) {
  const std::string runtime = root + "/run", other = root + "/run-other";
  for (const std::string& folder : {runtime, other}) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  }
  std::vector<std::string> env = Env();
  env.push_back("XDG_RUNTIME_DIR=" + runtime);
  testsupport::XClient client(x.Display());
  ASSERT_TRUE(client.Ok());
  auto first = std::make_unique<testsupport::Process>(
      std::vector<std::string>{app + "/tarvel", "runas"}, env);
  ASSERT_TRUE(testsupport::WaitUntil(
      2 * kStateMs, [&] { return FindOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL") != 0; }));
  const std::string game0 = ReadAll(app + "/Game0.sav"), game1 = ReadAll(app + "/Game1.sav");
  ASSERT_FALSE(game0.empty());
  ASSERT_EQ(game0, game1);

  for (const std::string& folder : {runtime, std::string(), other}) {
    SCOPED_TRACE("runtime folder " + folder);
    std::vector<std::string> secondEnv = env;
    secondEnv.back() = "XDG_RUNTIME_DIR=" + folder;
    const std::string errors = root + "/second.err";
    testsupport::Process second({app + "/tarvel"}, secondEnv, errors);
    EXPECT_EQ(second.Wait(kStateMs), std::optional<int>(1));
    EXPECT_NE(ReadAll(errors).find("tarvel: already running on this display (pid " +
                                   std::to_string(first->Pid()) + ")\n"),
              std::string::npos)
        << ReadAll(errors);
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(ReadAll(app + "/Game0.sav"), game0);
    EXPECT_EQ(ReadAll(app + "/Game1.sav"), game1);
  }
  int worlds = 0;
  for (Window w : client.FindWindows("Tarvel"))
    worlds += HasAtom(client, w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL") ? 1 : 0;
  EXPECT_EQ(worlds, 1);

  // A world killed outright gives the display back with its process. Its window goes first,
  // so that the window waited for below is the new world's own.
  first.reset();
  ASSERT_TRUE(testsupport::WaitUntil(
      kStateMs, [&] { return FindOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL") == 0; }));
  testsupport::Process third({app + "/tarvel", "runas"}, env);
  ASSERT_TRUE(testsupport::WaitUntil(
      2 * kStateMs, [&] { return FindOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL") != 0; }));
  kill(third.Pid(), SIGTERM);
  EXPECT_EQ(third.Wait(kStateMs), std::optional<int>(0));
}

// A process that pressed a button and a key through XTest and was killed before releasing
// them, while another process kept its connection open: the world lets go at start of what an
// earlier world's record names (the button, as a world that died holding it leaves it written
// down), and leaves the key alone, as another client's live press (an on-screen keyboard's).
TEST_F(WholeProgram, StartReleasesWhatADeadWorldLeftHeldAndNoOtherClientsPress) {
  testsupport::XClient client(x.Display());
  ASSERT_TRUE(client.Ok());
  const KeyCode key = XKeysymToKeycode(client.Raw(), XStringToKeysym("Shift_L"));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    Display* d = XOpenDisplay(x.Display().c_str());
    if (d == nullptr) _exit(2);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XSync(d, False);
    const pid_t keeper = fork();  // keeps the connection after the holder dies
    if (keeper == 0) {
      alarm(120);
      for (;;) pause();
    }
    if (write(ready[1], &keeper, sizeof keeper) != sizeof keeper) _exit(3);
    for (;;) pause();
  }
  close(ready[1]);
  pid_t keeper = 0;
  ASSERT_EQ(read(ready[0], &keeper, sizeof keeper), static_cast<ssize_t>(sizeof keeper));
  close(ready[0]);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);

  auto buttonDown = [&] {
    Window r = 0, c = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(client.Raw(), DefaultRootWindow(client.Raw()), &r, &c, &rx, &ry, &wx, &wy, &mask);
    return (mask & Button1Mask) != 0;
  };
  auto keyDown = [&] {
    char keys[32] = {};
    XQueryKeymap(client.Raw(), keys);
    return (keys[key / 8] >> (key % 8) & 1) != 0;
  };
  EXPECT_TRUE(buttonDown());
  EXPECT_TRUE(keyDown());
  const std::string record = root + "/home/state/tarvel/held-input-_" + x.Display().substr(1);
  fs::create_directories(fs::path(record).parent_path());
  std::ofstream(record) << "button 1\n";

  testsupport::Process program({app + "/tarvel", "runas"}, Env());
  EXPECT_TRUE(testsupport::WaitUntil(
      2 * kStateMs, [&] { return FindOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL") != 0; }));
  EXPECT_FALSE(buttonDown());
  EXPECT_TRUE(keyDown()) << "another client's press was let go";
  EXPECT_EQ(fs::file_size(record), 0u) << "the record of the world that died stays";
  kill(keeper, SIGKILL);  // not our child: the init process reaps it
  XTestFakeKeyEvent(client.Raw(), key, False, CurrentTime);
  XSync(client.Raw(), False);
}

}  // namespace
