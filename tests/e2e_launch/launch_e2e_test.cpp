// The whole program with its shipped world and a desktop of its own, under a private X server
// with openbox: a double click at the box straight ahead whose entry nothing opens prints why
// and leaves the world in play (W still walks); an entry that opens pauses the world, which
// shows its last frame again where a closed window uncovers it.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "support/process.h"
#include "support/screen_picture.h"
#include "support/world_home.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Changed;
using testsupport::kStateMs;
using testsupport::ScreenPicture;
using testsupport::Shot;
using testsupport::WaitUntil;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Launching : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ok());
    install.CopyProgram();
    // The shipped data folder without its icon pictures: they appear as the boxes are made.
    fs::copy(TARVEL_BIN_DIR "/3DEngine", app + "/3DEngine", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(app + "/3DEngine/Meshes"))
      if (entry.path().filename().string().rfind("icon", 0) == 0) fs::remove(entry.path());
    install.NotFirstStart();
  }

  // Starts the program and waits until the desktop's nine boxes stand in the world. As a job
  // of a terminal's shell, it runs in a process group (here a session) of its own.
  void Start(bool asJob = false) {
    std::vector<std::string> env = install.Environment();
    env.insert(env.end(), {"DISPLAY=" + x.Display(), "LP_NUM_THREADS=2"});
    std::vector<std::string> argv{app + "/tarvel", "runas"};
    if (asJob) argv.insert(argv.begin(), "/usr/bin/setsid");
    program = std::make_unique<testsupport::Process>(argv, env, root + "/err");
    ASSERT_NE(client.WaitForWindow("Tarvel", "", 2 * kStateMs), 0u) << "no world window";
    ASSERT_TRUE(WaitUntil(2 * kStateMs, [&] {
      return fs::exists(app + "/3DEngine/Meshes/icon8.jpg");
    })) << "no boxes";
    // The boxes are drawn once the picture settles.
    ASSERT_TRUE(Settled(kStateMs));
  }

  // Waits until two screen readings 200 ms apart agree; the last reading is in `last`.
  bool Settled(int timeoutMs) {
    ScreenPicture previous = Shot(x.Display(), root + "/shot.png");
    return WaitUntil(timeoutMs, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      last = Shot(x.Display(), root + "/shot.png");
      const double d = Changed(previous, last);
      previous = last;
      return d >= 0 && d < 0.001;
    });
  }

  // Double clicks at the box straight ahead until done() tells that one struck it, a few
  // seconds apart: on a loaded machine a double click can go astray.
  bool StrikeAhead(const std::function<bool()>& done) {
    constexpr int kAttemptMs = 5000;
    for (int waited = 0; waited < 2 * kStateMs; waited += kAttemptMs) {
      client.MoveTo(320, 240);
      client.Click(1, 2);
      client.Sync();
      if (WaitUntil(kAttemptMs, done)) return true;
    }
    return false;
  }

  testsupport::XServer x{true, 640, 480};
  testsupport::XClient client{x.Display()};
  const testsupport::Home install{"e2e-launch"};
  const std::string &root = install.root, &app = install.app, &home = install.home;
  std::unique_ptr<testsupport::Process> program;
  ScreenPicture last;
};

TEST_F(Launching, AnEntryNothingOpensSaysWhyAndTheWorldStaysInPlay) {
  for (int i = 0; i < 9; ++i)
    std::ofstream(home + "/Desktop/data " + std::to_string(i) + ".tarvel-unknown")
        << std::string("\x01\x02\x03\x00\xff", 5);
  Start();
  ASSERT_TRUE(StrikeAhead([&] {
    return ReadAll(root + "/err").find("tarvel: No application opens data ") != std::string::npos;
  })) << ReadAll(root + "/err");
  ASSERT_TRUE(Settled(kStateMs));
  const ScreenPicture message = last;  // the console's line over the world
  fs::copy_file(root + "/shot.png", root + "/message.png");

  // Walking still moves the view: the world is not paused.
  Display* dpy = client.Raw();
  const KeyCode w = XKeysymToKeycode(dpy, XK_w);
  XTestFakeKeyEvent(dpy, w, True, CurrentTime);
  XSync(dpy, False);
  const bool walked = WaitUntil(
      kStateMs, [&] { return Changed(message, Shot(x.Display(), root + "/shot.png")) > 0.05; });
  XTestFakeKeyEvent(dpy, w, False, CurrentTime);
  XSync(dpy, False);
  EXPECT_TRUE(walked) << "the world paused after a launch that failed";
  EXPECT_TRUE(program->Running());
}

TEST_F(Launching, ThePausedWorldShowsItsLastFrameWhereAClosedWindowUncoversIt) {
  install.RecordTextOpener();
  install.DesktopNotes(9);
  Start();
  ASSERT_TRUE(StrikeAhead([&] { return fs::exists(root + "/opened"); })) << "nothing opened";
  ASSERT_TRUE(Settled(kStateMs));
  const ScreenPicture paused = last;

  // A window of plain magenta over part of the world, without a frame, then closed.
  Display* dpy = client.Raw();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFF00FF;
  Window cover =
      XCreateWindow(dpy, DefaultRootWindow(dpy), 100, 100, 200, 150, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  ASSERT_TRUE(WaitUntil(kStateMs, [&] {
    return Shot(x.Display(), root + "/shot.png").Pixel(200, 175) == 0xFF00FFu;
  }));
  XDestroyWindow(dpy, cover);
  XSync(dpy, False);

  const bool repainted = WaitUntil(
      kStateMs, [&] { return Changed(paused, Shot(x.Display(), root + "/shot.png")) < 0.001; });
  const ScreenPicture after = Shot(x.Display(), root + "/uncovered.png");
  EXPECT_TRUE(repainted) << "changed: " << Changed(paused, after);
  EXPECT_NE(after.Pixel(200, 175), 0xFF00FFu) << "the closed window stays painted on the world";
  EXPECT_TRUE(program->Running());
}

}  // namespace

namespace {

// A program the world launched is not the world's: Ctrl+C in the terminal the world runs in
// (SIGINT to the world's process group) ends the world and not the program, which started in
// a session of its own from the home folder and writes where the session's programs write
// (here the X session's log; the user's journal where it runs), not into the world's output.
TEST_F(Launching, ALaunchedProgramOutlivesCtrlCInTheWorldsTerminalAndKeepsItsOutputApart) {
  std::ofstream(home + "/.xsession-errors") << "";
  for (int i = 0; i < 9; ++i)
    if (i != 4) std::ofstream(home + "/Desktop/a" + std::to_string(i) + ".txt") << "notes\n";
  const std::string record = root + "/launched", script = root + "/launched.sh";
  std::ofstream(script) << "#!/bin/sh\nset -- $(cut -d' ' -f6 /proc/$$/stat)\n"
                        << "printf '%s %s %s\\n' $$ \"$1\" \"$(pwd)\" > " << record << ".new\n"
                        << "mv " << record << ".new " << record << "\n"
                        << "echo launched-program-warning >&2\nexec sleep 120\n";
  fs::permissions(script, fs::perms::owner_all);
  // The fifth box, straight ahead of the start.
  const std::string launcher = home + "/Desktop/a4.desktop";
  std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nName=Job\nExec=" << script << "\n";
  fs::permissions(launcher, fs::perms::owner_all);
  Start(true);
  ASSERT_TRUE(StrikeAhead([&] { return fs::exists(record); })) << ReadAll(root + "/err");
  long pid = 0, session = 0;
  std::string folder;
  std::ifstream(record) >> pid >> session >> folder;
  ASSERT_GT(pid, 0);
  // Its warning is written once it recorded itself.
  const bool journal = fs::exists("/run/systemd/journal/stdout");
  if (!journal) {
    EXPECT_TRUE(WaitUntil(kStateMs, [&] {
      return ReadAll(home + "/.xsession-errors").find("launched-program-warning") !=
             std::string::npos;
    })) << "not in the session's log";
  }

  ASSERT_EQ(kill(-program->Pid(), SIGINT), 0);
  EXPECT_TRUE(program->Wait(kStateMs).has_value()) << "the world did not end on Ctrl+C";
  // Still there, and not a zombie left unreaped.
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  const bool alive =
      paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
  EXPECT_TRUE(alive) << "the launched program ended with the world";
  EXPECT_EQ(session, pid) << "not in a session of its own";
  EXPECT_EQ(folder, home);
  EXPECT_EQ(ReadAll(root + "/err").find("launched-program-warning"), std::string::npos)
      << "its output went into the world's";
  if (alive) kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
