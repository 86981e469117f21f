// The whole program under a private X server with openbox: started without arguments it
// relaunches itself with "runas", shows the splash, then the world window over the work area
// without taking the focus; closing that window ends the program with status 0 and leaves no
// snapshot files.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (Bool, None) clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/process.h"
#include "support/world_files.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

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
    char tmpl[] = "/tmp/tarvel-e2e-XXXXXX";
    root = mkdtemp(tmpl);
    app = root + "/app";
    fs::create_directories(app + "/3DEngine/Maps");
    fs::create_directories(app + "/3DEngine/maps");
    fs::create_directories(root + "/home/Desktop");
    fs::copy_file(TARVEL_BIN_DIR "/tarvel", app + "/tarvel");
    // A flat terrain to stand on.
    std::ofstream(app + "/3DEngine/Maps/Quits.map") << "hmap flat.raw\n";
    auto height = testsupport::HeightFile(1);
    std::ofstream(app + "/3DEngine/maps/flat.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(height.data()),
               static_cast<std::streamsize>(height.size()));
  }
  void TearDown() override { fs::remove_all(root); }

  std::vector<std::string> Env() const {
    const std::string home = root + "/home";
    return {"DISPLAY=" + x.Display(),
            "HOME=" + home,
            "XDG_DATA_HOME=" + home + "/data",
            "XDG_CONFIG_HOME=" + home + "/config",
            "XDG_CACHE_HOME=" + home + "/cache",
            "XDG_STATE_HOME=" + home + "/state",
            "SDL_AUDIODRIVER=dummy",
            "GSETTINGS_BACKEND=memory",
            "NO_AT_BRIDGE=1"};
  }

  void ExpectNoSnapshots() const {
    for (const char* name : {"Game0.sav", "Game1.sav"}) {
      EXPECT_FALSE(fs::exists(app + "/" + name));
      EXPECT_FALSE(fs::exists(root + "/home/state/tarvel/" + name));
    }
  }

  testsupport::XServer x{true, 1280, 800};
  std::string root, app;
};

TEST_F(WholeProgram, RelaunchesShowsSplashThenTheWorldAndClosesWithStatusZero) {
  testsupport::XClient client(x.Display());
  ASSERT_TRUE(client.Ok());
  testsupport::Process program({app + "/tarvel"}, Env());
  ASSERT_TRUE(program.Started());

  // The splash comes first and stays while the main form loads.
  bool splashSeen = false;
  Window main = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (main == 0 && std::chrono::steady_clock::now() < end) {
    if (FindOfType(client, "_NET_WM_WINDOW_TYPE_SPLASH") != 0) splashSeen = true;
    main = FindOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL");
    if (main == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_NE(main, 0u) << "no world window";
  EXPECT_TRUE(splashSeen);
  EXPECT_TRUE(HasAtom(client, main, "_NET_WM_STATE", "_NET_WM_STATE_BELOW"));
  EXPECT_TRUE(testsupport::WaitUntil(
      5000, [&] { return FindOfType(client, "_NET_WM_WINDOW_TYPE_SPLASH") == 0; }));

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
  EXPECT_EQ(program.Wait(15000), std::optional<int>(0));
  ExpectNoSnapshots();
}

TEST_F(WholeProgram, TerminationSignalUnloadsLikeAClose) {
  testsupport::XClient client(x.Display());
  testsupport::Process program({app + "/tarvel", "runas"}, Env());
  ASSERT_TRUE(testsupport::WaitUntil(
      30000, [&] { return FindOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL") != 0; }));
  kill(program.Pid(), SIGTERM);
  EXPECT_EQ(program.Wait(15000), std::optional<int>(0));
  ExpectNoSnapshots();
}

TEST_F(WholeProgram, AnotherCommandLineEndsSilently) {
  testsupport::XClient client(x.Display());
  testsupport::Process program({app + "/tarvel", "other", "runas"}, Env());
  EXPECT_EQ(program.Wait(15000), std::optional<int>(0));
  EXPECT_TRUE(client.FindWindows("Tarvel").empty());
}

}  // namespace
