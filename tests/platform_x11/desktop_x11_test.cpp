// The linux desktop services under a private Xvfb with openbox: the monitor and its work
// area, the virtual screen after a resolution change, the splash form painted where it was
// asked, the main form kept below and unfocusable with its mouse and close events through the
// message loop, whether anything of it can be seen, and window lookup.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (Bool, None) clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/forms.h"
#include "platform/loop.h"
#include "platform/monitors.h"
#include "platform/windows.h"
#include "support/process.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

// Runs the message loop for about ms milliseconds.
void RunLoopFor(std::uint32_t ms) {
  platform::SetTimer(0, 0, ms, [](platform::HWND, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    platform::KillTimer(0, id);
    platform::PostQuitMessage(0);
  });
  platform::RunMessageLoop();
}

// Runs the message loop until done() holds, for at most 10 s; whether it held.
bool RunLoopUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) RunLoopFor(50);
  return done();
}

bool Has(const std::vector<std::string>& atoms, const char* atom) {
  return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

class DesktopX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ok());
    x.Export();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  testsupport::XServer x{true, 1024, 768};
};

TEST_F(DesktopX11, OneMonitorCountsAsPrimaryWithTheWorkArea) {
  const auto monitors = platform::Monitors().Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_TRUE(monitors[0].primary);  // Xvfb flags none: the one at the origin is primary
  EXPECT_EQ(monitors[0].bounds, (platform::RECT{0, 0, 1024, 768}));
  EXPECT_EQ(monitors[0].work, (platform::RECT{0, 0, 1024, 768}));
  EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CXVIRTUALSCREEN), 1024);
  EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CYSCREEN), 768);
}

TEST_F(DesktopX11, MonitorsOfXRandRWithThePanelsWorkAreaAndTheirPrimary) {
  testsupport::XClient client(x.Display());
  Display* d = client.Raw();
  const Window root = DefaultRootWindow(d);
  // Two monitors side by side as XRandR lists them: the right one first, then the left one,
  // then the server's own over the whole screen.
  auto define = [&](const char* name, int left, bool primary) {
    XRRMonitorInfo* m = XRRAllocateMonitor(d, 0);
    m->name = XInternAtom(d, name, False);
    m->x = left, m->y = 0, m->width = 512, m->height = 768, m->mwidth = 135, m->mheight = 270;
    m->primary = primary;
    XRRSetMonitor(d, root, m);
    XRRFreeMonitors(m);
    XSync(d, False);
  };
  define("RIGHT", 512, false);
  define("LEFT", 0, false);
  // A panel along the top, 30 pixels high: the window manager takes it off the work area.
  Window panel = XCreateSimpleWindow(d, root, 0, 0, 1024, 30, 0, 0, 0);
  Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(d, panel, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
  long strut[12] = {0, 0, 30, 0, 0, 0, 0, 0, 0, 1023, 0, 0};
  XChangeProperty(d, panel, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
  XMapWindow(d, panel);
  XSync(d, False);
  ASSERT_TRUE(testsupport::WaitUntil(10000, [&] {
    const auto m = platform::Monitors().Monitors();
    return !m.empty() && m[0].work.top == 30;
  })) << "the window manager never took the panel off the work area";

  struct Expected {
    platform::RECT bounds, work;
  } expected[] = {{{512, 0, 1024, 768}, {512, 30, 1024, 768}},
                  {{0, 0, 512, 768}, {0, 30, 512, 768}},
                  {{0, 0, 1024, 768}, {0, 30, 1024, 768}}};
  auto monitors = platform::Monitors().Monitors();
  ASSERT_EQ(monitors.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(monitors[i].bounds, expected[i].bounds) << i;
    EXPECT_EQ(monitors[i].work, expected[i].work) << i;
  }
  // None is flagged: the first at the origin is primary, not the first listed.
  EXPECT_FALSE(monitors[0].primary);
  EXPECT_TRUE(monitors[1].primary);
  EXPECT_FALSE(monitors[2].primary);
  // Flagged by XRandR: that one alone, wherever it lies.
  XRRDeleteMonitor(d, root, XInternAtom(d, "RIGHT", False));
  define("RIGHT", 512, true);
  monitors = platform::Monitors().Monitors();
  ASSERT_EQ(monitors.size(), 3u);
  EXPECT_TRUE(monitors[0].primary);
  EXPECT_FALSE(monitors[1].primary);
  EXPECT_FALSE(monitors[2].primary);
}

TEST_F(DesktopX11, TheVirtualScreenFollowsAResolutionChange) {
  ASSERT_EQ(platform::GetSystemMetrics(platform::SM_CXVIRTUALSCREEN), 1024);
  testsupport::XClient client(x.Display());
  Display* d = client.Raw();
  // Xvfb's screen cannot grow past its start size, and its one mode must fit: the monitor is
  // switched off, then the screen made smaller.
  XRRScreenResources* resources = XRRGetScreenResources(d, DefaultRootWindow(d));
  ASSERT_TRUE(resources != nullptr && resources->ncrtc > 0);
  XRRSetCrtcConfig(d, resources, resources->crtcs[0], CurrentTime, 0, 0, 0, RR_Rotate_0, nullptr,
                   0);
  XRRFreeScreenResources(resources);
  XRRSetScreenSize(d, DefaultRootWindow(d), 800, 600, 200, 150);
  XSync(d, False);
  Window root = 0;
  int gx = 0, gy = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(d, DefaultRootWindow(d), &root, &gx, &gy, &width, &height, &border, &depth);
  ASSERT_EQ(width, 800u) << "the server refused the new size";
  for (int i = 0; i < 100 && platform::GetSystemMetrics(platform::SM_CXVIRTUALSCREEN) != 800; ++i)
    RunLoopFor(20);
  EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CXVIRTUALSCREEN), 800);
  EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CYVIRTUALSCREEN), 600);
}

TEST_F(DesktopX11, SplashIsPaintedWhereItWasAsked) {
  platform::HWND splash =
      platform::CreateForm(platform::FormKind::Splash, "Tarvel", 300, 200, 400, 240, {});
  ASSERT_NE(splash, 0u);
  ASSERT_TRUE(platform::ShowForm(splash));
  platform::FormPicture picture;
  picture.background = 0x0000FF;
  picture.boxes.push_back({0, 0, 200, 240, 0xFF0000, true});
  picture.labels.push_back({"Please wait...", 220, 100, 170, 16, true, 0xFFFFFF});
  ASSERT_TRUE(platform::PaintForm(splash, picture));
  RunLoopFor(200);
  testsupport::XClient client(x.Display());
  int gx = 0, gy = 0, gw = 0, gh = 0;
  ASSERT_TRUE(client.Geometry(splash, gx, gy, gw, gh));
  EXPECT_EQ((std::vector<int>{gx, gy, gw, gh}), (std::vector<int>{300, 200, 400, 240}));
  EXPECT_TRUE(Has(client.AtomList(splash, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_SPLASH"));

  // A name of this run's own: another user's run may have left the same name behind.
  const std::string shot =
      ::testing::TempDir() + "/tarvel-splash-" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(testsupport::Screenshot(x.Display(), shot));
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  auto at = [&](int sx, int sy) {
    const unsigned char* p = px + (sy * w + sx) * 3;
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(at(400, 300), 0xFF0000);  // the box
  EXPECT_EQ(at(690, 430), 0x0000FF);  // the background
  int white = 0;
  for (int sy = 300; sy < 320; ++sy)
    for (int sx = 520; sx < 690; ++sx) white += at(sx, sy) == 0xFFFFFF;
  EXPECT_GT(white, 20);  // the label's letters
  stbi_image_free(px);
  std::remove(shot.c_str());
  platform::DestroyForm(splash);
}

TEST_F(DesktopX11, MainFormStaysBelowNeverTakesTheFocusAndReportsItsEvents) {
  std::vector<std::string> events;
  platform::FormEvents handlers;
  handlers.MouseDown = [&](int b, int, int, int) { events.push_back("down " + std::to_string(b)); };
  handlers.MouseUp = [&](int b, int, int, int) { events.push_back("up " + std::to_string(b)); };
  handlers.DblClick = [&] { events.push_back("dblclick"); };
  handlers.Close = [&] { events.push_back("close"); };
  platform::HWND main =
      platform::CreateForm(platform::FormKind::Main, "", 0, 0, 640, 480, handlers);
  ASSERT_NE(main, 0u);
  platform::SetWindowLongA(main, platform::GWL_EXSTYLE, platform::WS_EX_NOACTIVATE);
  EXPECT_EQ(platform::GetWindowLongA(main, platform::GWL_EXSTYLE), platform::WS_EX_NOACTIVATE);
  ASSERT_TRUE(platform::MoveWindow(main, 0, 0, 1024, 776, true));
  ASSERT_TRUE(platform::ShowForm(main));
  RunLoopFor(200);

  testsupport::XClient client(x.Display());
  platform::RECT r;
  ASSERT_TRUE(platform::GetWindowRect(main, &r));
  EXPECT_EQ(r, (platform::RECT{0, 0, 1024, 776}));
  EXPECT_TRUE(Has(client.AtomList(main, "_NET_WM_STATE"), "_NET_WM_STATE_BELOW"));

  client.MoveTo(500, 400);
  client.Click(1);
  client.Click(3);
  client.Click(2);
  client.Sync();
  RunLoopFor(700);  // past the double-click time
  client.Click(1, 2);
  client.Sync();
  RunLoopFor(300);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(client.Raw(), &focus, &revert);
  EXPECT_NE(focus, main);
  EXPECT_EQ(events, (std::vector<std::string>{"down 1", "up 1", "down 2", "up 2", "down 4", "up 4",
                                              "down 1", "up 1", "dblclick", "up 1"}));

  // A slow frame between reading the first press and the second splits no double click: the
  // presses count by the server's times, not by when the program got to them.
  events.clear();
  RunLoopFor(700);  // past the double-click time
  client.Click(1);
  RunLoopFor(50);  // the first click is read...
  client.Click(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // ...then a frame takes long
  RunLoopFor(300);
  EXPECT_EQ(events, (std::vector<std::string>{"down 1", "up 1", "dblclick", "up 1"}));

  // A close request from the window manager reaches the form.
  testsupport::SendRootMessage(client.Raw(), main, "_NET_CLOSE_WINDOW", 0, 2);
  client.Sync();
  RunLoopFor(300);
  EXPECT_EQ(events.back(), "close");
  platform::DestroyForm(main);
}

TEST_F(DesktopX11, MainFormIsHiddenWhileCoveredWholeOrMinimised) {
  platform::HWND main = platform::CreateForm(platform::FormKind::Main, "", 0, 0, 640, 480, {});
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(platform::MoveWindow(main, 0, 0, 640, 480, true));
  ASSERT_TRUE(platform::ShowForm(main));
  RunLoopFor(200);
  EXPECT_FALSE(platform::FormHidden(main));

  // Another client's window over all of it, then over part of it.
  testsupport::XClient client(x.Display());
  Display* d = client.Raw();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  auto cover = [&](int width, int height) {
    Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, width, height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(d, w);
    client.Sync();
    return w;
  };
  Window whole = cover(1024, 768);
  EXPECT_TRUE(RunLoopUntil([&] { return platform::FormHidden(main); })) << "covered whole";
  Window part = cover(600, 400);
  XDestroyWindow(d, whole);
  client.Sync();
  EXPECT_TRUE(RunLoopUntil([&] { return !platform::FormHidden(main); })) << "partly covered";
  XDestroyWindow(d, part);
  client.Sync();

  // Under a compositing manager the server's coverage says nothing of what shows: covered
  // whole, the form still counts as seen.
  const Window manager = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom cm =
      XInternAtom(d, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(d))).c_str(), False);
  XSetSelectionOwner(d, cm, manager, CurrentTime);
  whole = cover(1024, 768);
  RunLoopFor(300);
  EXPECT_FALSE(platform::FormHidden(main)) << "covered whole under a compositing manager";
  XDestroyWindow(d, whole);
  XDestroyWindow(d, manager);  // gives the selection up
  client.Sync();
  RunLoopFor(100);

  // Minimised, then shown again.
  XIconifyWindow(d, main, DefaultScreen(d));
  client.Sync();
  EXPECT_TRUE(RunLoopUntil([&] { return platform::FormHidden(main); })) << "minimised";
  testsupport::SendRootMessage(d, main, "_NET_ACTIVE_WINDOW", 2);
  client.Sync();
  EXPECT_TRUE(RunLoopUntil([&] { return !platform::FormHidden(main); })) << "shown again";
  platform::DestroyForm(main);
}

TEST_F(DesktopX11, AnotherProgramsWindowIsFoundByClassAndTitle) {
  testsupport::XClient client(x.Display());
  testsupport::Process other({TARVEL_BIN_DIR "/TarvelWallpaper"},
                             {"DISPLAY=" + x.Display(), "NO_AT_BRIDGE=1"});
  ASSERT_NE(client.WaitForWindow("Tarvel", "Tarvel Wallpaper", 10000), 0u);
  const platform::HWND w = platform::FindWindowA("ThunderRT6FormDC", "Tarvel Wallpaper");
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(platform::IsWindow(w));
  EXPECT_EQ(platform::FindWindowA("ThunderRT6FormDC", "Tarvel Launcher"), 0u);
  EXPECT_FALSE(platform::IsWindow(0x7FFFFFF));
}

}  // namespace
