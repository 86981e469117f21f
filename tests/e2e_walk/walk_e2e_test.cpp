// The whole program with its shipped world under a private X server with openbox: with no
// input the picture stays (almost) the same; holding W walks towards the icon wall, and one
// wheel notch walks too. Each step waits for the picture it needs, with generous limits.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/screen_picture.h"
#include "support/world_home.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Changed;
using testsupport::ScreenPicture;
using testsupport::Shot;

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Screenshots every 250 ms until one differs from `from` in more than `share` of its pixels,
// for up to timeoutMs; the last picture taken, and in `changed` its share.
ScreenPicture WaitForChange(const std::string& display, const std::string& path,
                            const ScreenPicture& from, double share, int timeoutMs,
                            double& changed) {
  ScreenPicture now;
  changed = -1;
  testsupport::WaitUntil(timeoutMs, [&] {
    Sleep(250);
    now = Shot(display, path);
    changed = Changed(from, now);
    return changed > share;
  });
  return now;
}

// Screenshots until two taken a second apart are (almost) the same: the splash has gone and
// the world is drawn with nothing moving. The later picture, and in `idle` their difference.
ScreenPicture WaitForStillWorld(const std::string& display, const std::string& path, double& idle) {
  ScreenPicture before = Shot(display, path), now;
  idle = -1;
  testsupport::WaitUntil(60000, [&] {
    Sleep(1000);
    now = Shot(display, path);
    idle = Changed(before, now);
    before = now;
    return idle >= 0 && idle < 0.02;
  });
  return now;
}

TEST(Walking, HoldingWAndOneWheelNotchMoveTheView) {
  testsupport::XServer x(true, 640, 480);
  ASSERT_TRUE(x.Ok());
  const testsupport::Home install("walk");
  const std::string& root = install.root;
  install.CopyProgram();
  fs::copy(TARVEL_BIN_DIR "/3DEngine", install.app + "/3DEngine", fs::copy_options::recursive);
  install.DesktopNotes(8, "note");
  // Not the first start: the hint fading out would change the still picture.
  install.NotFirstStart();

  std::vector<std::string> env = install.Environment();
  env.insert(env.end(), {"DISPLAY=" + x.Display(), "LP_NUM_THREADS=2"});
  testsupport::Process program({install.app + "/tarvel", "runas"}, env);
  ASSERT_TRUE(program.Started());
  testsupport::XClient client(x.Display());
  ASSERT_NE(client.WaitForWindow("Tarvel", "", 2 * testsupport::kStateMs), 0u) << "no world window";

  // The world settles (the splash goes, the icon boxes come, the player lands): with no input
  // the picture then stays the same.
  const std::string a = root + "/a.png";
  double idle = -1;
  const ScreenPicture still = WaitForStillWorld(x.Display(), a, idle);
  ASSERT_GE(idle, 0.0) << "no screenshot";
  EXPECT_LT(idle, 0.02) << "the world never stood still";

  // Held W walks: the picture changes while it is held.
  Display* dpy = client.Raw();
  KeyCode w = XKeysymToKeycode(dpy, XK_w);
  XTestFakeKeyEvent(dpy, w, True, CurrentTime);
  XSync(dpy, False);
  double byKey = -1;
  WaitForChange(x.Display(), a, still, 0.05, 20000, byKey);
  XTestFakeKeyEvent(dpy, w, False, CurrentTime);
  XSync(dpy, False);
  EXPECT_GT(byKey, 0.05) << "holding W did not move the view";

  // One wheel notch walks too, once the walk has come to rest.
  const ScreenPicture walked = WaitForStillWorld(x.Display(), a, idle);
  client.MoveTo(320, 240);
  client.Click(4);
  double byWheel = -1;
  WaitForChange(x.Display(), a, walked, 0.02, 20000, byWheel);
  EXPECT_GT(byWheel, 0.02) << "a wheel notch did not move the view";

  EXPECT_TRUE(program.Running());
  program.Kill();
}

}  // namespace
