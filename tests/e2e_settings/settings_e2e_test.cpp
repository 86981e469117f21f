// The whole program with its shipped world under a private X server with openbox: a drag turns
// the view; raising MouseSensitivity in the settings file while the program runs makes the
// same drag turn it several times further, without a restart.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/process.h"
#include "support/screen_picture.h"
#include "support/world_home.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ScreenPicture;
using testsupport::Shot;

// Mean difference per channel between a's pixel (x, y) and b's (x + dx, y) over the middle
// rows, where both exist.
double Difference(const ScreenPicture& a, const ScreenPicture& b, int dx) {
  double sum = 0;
  std::size_t count = 0;
  for (int y = a.h / 4; y < a.h * 3 / 4; y += 2)
    for (int x = std::max(0, -dx); x < std::min(a.w, a.w - dx); x += 2)
      for (int c = 0; c < 3; ++c) {
        sum += std::abs(a.rgb[(static_cast<std::size_t>(y) * a.w + x) * 3 + c] -
                        b.rgb[(static_cast<std::size_t>(y) * b.w + x + dx) * 3 + c]);
        ++count;
      }
  return count > 0 ? sum / static_cast<double>(count) : 1e9;
}

// How far the picture moved sideways from a to b: the shift that matches them best.
int Shift(const ScreenPicture& a, const ScreenPicture& b) {
  int best = 0;
  for (int dx = -200; dx <= 200; ++dx)
    if (Difference(a, b, dx) < Difference(a, b, best)) best = dx;
  return best;
}

bool Same(const ScreenPicture& a, const ScreenPicture& b) {
  return !a.rgb.empty() && a.rgb.size() == b.rgb.size() && Difference(a, b, 0) < 0.5;
}

// The world is drawn: its sky fills the top of the picture. The window is black before its
// first frame, and the splash, which leaves its pixels behind for a moment when it goes, is
// black above its middle.
bool Drawn(const ScreenPicture& p) {
  const std::size_t top = static_cast<std::size_t>(p.w) * (p.h / 5) * 3;
  if (p.rgb.size() < top || top == 0) return false;
  double sum = 0;
  for (std::size_t i = 0; i < top; ++i) sum += p.rgb[i];
  return sum / static_cast<double>(top) > 40;
}

// The picture once two drawn screenshots in a row agree (the view has stopped moving).
ScreenPicture Settled(const std::string& display, const std::string& path) {
  ScreenPicture last = Shot(display, path), now;
  testsupport::WaitUntil(testsupport::kStateMs, [&] {
    now = Shot(display, path);
    const bool same = Drawn(now) && Same(last, now);
    last = now;
    return same;
  });
  return now;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SettingsFile, RaisingTheMouseSensitivityWhileRunningMakesADragTurnFurther) {
  testsupport::XServer x(true, 640, 480);
  ASSERT_TRUE(x.Ok());
  testsupport::Home install("settings-e2e");
  const std::string& root = install.root;
  const std::string conf = install.home + "/config/tarvel/tarvel.conf";
  install.CopyProgram();
  fs::copy(TARVEL_BIN_DIR "/3DEngine", install.app + "/3DEngine", fs::copy_options::recursive);
  fs::create_directories(install.home + "/config/tarvel");
  std::ofstream(conf) << "[Look]\nMouseSensitivity=1\n";

  const std::string log = root + "/stderr.txt";
  std::vector<std::string> env = install.Environment();
  env.insert(env.end(), {"DISPLAY=" + x.Display(), "LP_NUM_THREADS=2"});
  testsupport::Process program({install.app + "/tarvel", "runas"}, env, log);
  ASSERT_TRUE(program.Started());
  testsupport::XClient client(x.Display());
  ASSERT_NE(client.WaitForWindow("Tarvel", "", 2 * testsupport::kStateMs), 0u) << "no world window";
  auto splashShown = [&] {
    for (Window w : client.FindWindows("Tarvel"))
      for (const std::string& type : client.AtomList(w, "_NET_WM_WINDOW_TYPE"))
        if (type == "_NET_WM_WINDOW_TYPE_SPLASH") return true;
    return false;
  };
  ASSERT_TRUE(testsupport::WaitUntil(30000, [&] { return !splashShown(); })) << "the splash stays";
  Display* dpy = client.Raw();
  const std::string shot = root + "/shot.png";
  ASSERT_TRUE(testsupport::WaitUntil(testsupport::kStateMs, [&] {
    return Drawn(Shot(x.Display(), shot));
  })) << "the world is not drawn";

  // One drag of 40 pixels to the right; the sideways shift of the view it causes. The
  // pictures before and after are kept under name.
  auto drag = [&](const std::string& name) {
    client.MoveTo(300, 240);
    const ScreenPicture before = Settled(x.Display(), root + "/" + name + "-before.png");
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    // The press reaches the program while the pictures settle; the pointer then moves in
    // steps, each read by the frames before the next (a move made before the program saw the
    // press would not turn the view).
    Settled(x.Display(), shot);
    ScreenPicture after;
    for (int step = 1; step <= 4; ++step) {
      XTestFakeMotionEvent(dpy, -1, 300 + step * 10, 240, CurrentTime);
      XSync(dpy, False);
      after = Settled(x.Display(), root + "/" + name + "-after.png");
    }
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    return Shift(before, after);
  };
  const int slow = drag("slow");

  std::ofstream(conf) << "[Look]\nMouseSensitivity=5\n";
  EXPECT_TRUE(testsupport::WaitUntil(testsupport::kStateMs, [&] {
    return ReadAll(log).find(conf + ": settings applied") != std::string::npos;
  })) << ReadAll(log);
  const int fast = drag("fast");

  EXPECT_TRUE(program.Running());
  program.Kill();
  const std::string errors = ReadAll(log);
  // A drag to the right turns the view to the left: the world moves right in the picture.
  EXPECT_GT(slow, 2) << errors;
  EXPECT_GT(fast, 3 * slow) << "slow " << slow << ", fast " << fast << "\n" << errors;
  if (HasFailure()) {
    std::printf("the pictures are kept in %s\n", root.c_str());
    install.Keep();
  }
}

}  // namespace
