// The whole program with a map of one exit block: the snapshots exist while it runs (the
// player block and the one moving sector), and the middle button in front of the exit button
// ends the program with status 0 and removes them.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (Bool, None) clash with GoogleTest's names.
#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/process.h"
#include "support/world_files.h"
#include "support/world_home.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kStateMs;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's first window of that type, or 0.
Window WindowOfType(testsupport::XClient& client, const char* type) {
  for (Window w : client.FindWindows("Tarvel")) {
    auto types = client.AtomList(w, "_NET_WM_WINDOW_TYPE");
    if (std::find(types.begin(), types.end(), type) != types.end()) return w;
  }
  return 0;
}

TEST(WholeProgramEntities, SnapshotsWhileRunningAndTheExitButtonEndsIt) {
  testsupport::XServer x(true, 1280, 800);
  ASSERT_TRUE(x.Ok());
  const testsupport::Home install("e2e-exit");
  const std::string& app = install.app;
  install.CopyProgram();
  testsupport::WriteExitButtonWorld(app);

  std::vector<std::string> env = install.Environment();
  env.push_back("DISPLAY=" + x.Display());
  testsupport::Process program({app + "/tarvel", "runas"}, env);
  testsupport::XClient client(x.Display());
  ASSERT_TRUE(client.Ok());
  Window world = 0;
  ASSERT_TRUE(testsupport::WaitUntil(2 * kStateMs, [&] {
    return (world = WindowOfType(client, "_NET_WM_WINDOW_TYPE_NORMAL")) != 0;
  }));
  // The splash, centred over the world window, goes at the end of the load.
  ASSERT_TRUE(testsupport::WaitUntil(
      kStateMs, [&] { return WindowOfType(client, "_NET_WM_WINDOW_TYPE_SPLASH") == 0; }));

  // Both snapshots: no items, the 68-byte player block, one moving sector of 108 bytes.
  const std::string game0 = ReadAll(app + "/Game0.sav");
  EXPECT_EQ(game0.size(), 76u + 108u);
  EXPECT_EQ(ReadAll(app + "/Game1.sav"), game0);
  EXPECT_TRUE(program.Running());

  int gx = 0, gy = 0, gw = 0, gh = 0;
  ASSERT_TRUE(client.Geometry(world, gx, gy, gw, gh));
  client.MoveTo(gx + gw / 2, gy + gh / 2);
  // The button is pressed once the first frames have set the camera: the middle button again
  // each second until the program ends.
  testsupport::WaitUntil(kStateMs, [&] {
    client.Click(2);
    return program.Wait(1000).has_value();
  });
  EXPECT_EQ(program.Wait(0), std::optional<int>(0));
  EXPECT_FALSE(fs::exists(app + "/Game0.sav"));
  EXPECT_FALSE(fs::exists(app + "/Game1.sav"));
}

}  // namespace
