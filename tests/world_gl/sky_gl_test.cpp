// The sky of the shipped map on a real GL device with the program's sampler states, under a
// private X server: turned all the way round, at the horizon and higher up, no column of the
// upper dome is brighter than both its neighbours in most rows, so the dome shows no seam; the
// zenith shows no speck and no clouds pinched into it; the horizon seen past the world's edge
// has no band where the domes meet; the picture stands upright, top row at the apex, and the
// lower dome lies mirrored below with its own picture.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/player_view.h"
#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "platform/paths.h"
#include "platform/sdl_windows.h"
#include "render/device_setup.h"
#include "support/xserver.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

constexpr int kWidth = 320, kHeight = 160;
// The rows of the upper dome, above the horizon in the middle of the picture.
constexpr int kRows = kHeight / 2 - 4;

int Brightness(std::uint32_t argb) {
  return int(argb >> 16 & 0xFF) + int(argb >> 8 & 0xFF) + int(argb & 0xFF);
}

// A real GL device of kWidth x kHeight with the program's view and filters, and the shipped
// map loaded, for drawing its sky alone.
class SkyGl : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<testsupport::XServer>(false, 640, 480);
    ASSERT_TRUE(server->Ok());
    server->Export();
    ASSERT_TRUE(dx9::SelectBackend(dx9::Backend::Gl));
    ASSERT_TRUE(platform::EnsureSdlVideo()) << SDL_GetError();
    window =
        SDL_CreateWindow("sky", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    hwnd = platform::RegisterSdlWindow(window);
    // The program's view and filters: 60 degrees, anisotropic minification at 8.
    core::ScreenWidth = kWidth;
    core::ScreenHeight = kHeight;
    render::FieldOfView = 60 * 3.141593f / 180;
    render::TextureFilterMode = 2;
    render::MaxAnisotropy = 8;
    render::CreateGraphicsDevice(hwnd);
    ASSERT_TRUE(render::Device);
    platform::SetAppPathForTests(TARVEL_BIN_DIR);
    world::ResetWorldState();
    map = std::make_unique<world::clsMap>();
    map->LoadMap(platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map"));
    ASSERT_TRUE(map->Sky);
    ASSERT_TRUE(map->SkyTextureUp);
    ASSERT_TRUE(map->SkyTextureDown);
  }
  void TearDown() override {
    if (map) map->Free();
    map.reset();
    world::ResetWorldState();
    platform::SetAppPathForTests("");
    render::ReleaseGraphics();
    EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty());
    if (hwnd) platform::UnregisterSdlWindow(hwnd);
    if (window) SDL_DestroyWindow(window);
  }

  // The sky alone, seen along look with the given up, on black.
  std::vector<std::uint32_t> SkySeen(dx9::Vec3 look, dx9::Vec3 up) {
    core::LookDir = look;
    core::UpDir = up;
    const auto& dev = render::Device;
    dev->Clear(dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    dev->BeginScene();
    map->Sky->Draw(core::PlayerPos, map->SkyTextureUp, map->SkyTextureDown, map->SunTexture);
    dev->EndScene();
    auto target = dev->GetRenderTarget(0);
    dx9::SurfacePixels pixels;
    EXPECT_TRUE(target && dx9::surf_ReadPixels(target->Ptr(), &pixels));
    EXPECT_EQ(pixels.argb.size(), std::size_t(kWidth * kHeight));
    return pixels.argb;
  }

  std::unique_ptr<testsupport::XServer> server;
  SDL_Window* window = nullptr;
  platform::HWND hwnd = 0;
  std::unique_ptr<world::clsMap> map;
};

// A view of the sky: its pixels and their brightness at (x, y).
struct View {
  std::vector<std::uint32_t> pixels;
  int at(int x, int y) const { return Brightness(pixels[std::size_t(y) * kWidth + x]); }
};

// Looking from the given heading and pitch (degrees, positive up).
dx9::Vec3 Direction(float heading, float pitch) {
  const float yaw = heading * 3.14159265f / 180, up = pitch * 3.14159265f / 180;
  return {std::sin(yaw) * std::cos(up), std::sin(up), std::cos(yaw) * std::cos(up)};
}

TEST_F(SkyGl, NoMeridianShowsAsAColumnBrighterThanItsNeighbours) {
  // Headings all the way round in uneven steps, so that the dome's meridians fall at every
  // offset to the pixel grid, at the horizon (where they stand upright on the screen) and
  // higher up toward the apex, where they converge.
  for (const float pitch : {0.0f, 40.0f, 70.0f}) {
    // Level, the upper dome fills the rows above the middle; looking up, all rows.
    const int rows = pitch == 0 ? kRows : kHeight;
    int worstColumnRows = 0;
    std::string worst;
    for (int step = 0; step < 70; ++step) {
      const float degrees = step * 5.13f;
      const dx9::Vec3 look = Direction(degrees, pitch), ahead = Direction(degrees, pitch + 90);
      const View view{SkySeen(look, ahead)};
      ASSERT_EQ(view.pixels.size(), std::size_t(kWidth * kHeight));
      // A seam is one or two columns brighter than the columns on both sides, row after row.
      for (int x = 2; x + 2 < kWidth; ++x) {
        int brighter = 0;
        for (int y = 0; y < rows; ++y) {
          const bool one =
              view.at(x, y) > view.at(x - 1, y) + 24 && view.at(x, y) > view.at(x + 1, y) + 24;
          const int pair = std::min(view.at(x, y), view.at(x + 1, y));
          const bool two = pair > view.at(x - 1, y) + 24 && pair > view.at(x + 2, y) + 24;
          if (one || two) ++brighter;
        }
        if (brighter > worstColumnRows) {
          worstColumnRows = brighter;
          worst = "heading " + std::to_string(degrees) + ", column " + std::to_string(x);
        }
      }
    }
    EXPECT_LT(worstColumnRows, rows / 4) << "pitch " << pitch << ": a bright column at " << worst;
  }
}

TEST_F(SkyGl, TheZenithShowsNoSpeckAndNoCloudsPinchedIntoIt) {
  const View view{SkySeen({0, 1, 0}, {0, 0, 1})};
  ASSERT_EQ(view.pixels.size(), std::size_t(kWidth * kHeight));
  // No more than a few single pixels stand out from the four around them (the filter's dots
  // round the apex were hundreds).
  int specks = 0;
  std::string first;
  for (int y = 1; y + 1 < kHeight; ++y)
    for (int x = 1; x + 1 < kWidth; ++x) {
      const int around =
          (view.at(x - 1, y) + view.at(x + 1, y) + view.at(x, y - 1) + view.at(x, y + 1)) / 4;
      if (std::abs(view.at(x, y) - around) > 20 && specks++ == 0)
        first = std::to_string(x) + ", " + std::to_string(y) + ": " +
                std::to_string(view.at(x, y)) + " among " + std::to_string(around);
    }
  EXPECT_LT(specks, 8) << "the first at " << first;
  // Clouds drawn along the picture's rows pinch into the apex as spokes: round a circle about
  // the apex the brightness changes far faster than along its radii. Clouds that keep
  // their shapes change about as fast either way.
  const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
  auto sample = [&](float r, float a) {
    return view.at(int(cx + r * std::cos(a)), int(cy + r * std::sin(a)));
  };
  long round = 0, outward = 0;
  for (float r = 12; r < kHeight / 2.0f - 2; r += 3)
    for (int k = 0; k < 360; ++k) {
      const float a = k * 3.14159265f / 180, step = 2.0f / r;
      round += std::abs(sample(r, a + step) - sample(r, a));
      outward += std::abs(sample(r + 2, a) - sample(r, a));
    }
  EXPECT_LT(round, outward * 3 / 2) << "round " << round << ", outward " << outward;
}

TEST_F(SkyGl, TheHorizonPastTheWorldsEdgeHasNoBandBetweenTheDomes) {
  // Past the world's edge no ground hides the horizon, where the upper dome's last row meets
  // the lower dome's. Down each column across it the sky shades from one to the other with
  // no row darker than both: the pictures' rows must not blend into their far ends.
  for (const float heading : {0.0f, 97.0f, 181.0f, 263.0f}) {
    const View view{SkySeen(Direction(heading, 0), {0, 1, 0})};
    ASSERT_EQ(view.pixels.size(), std::size_t(kWidth * kHeight));
    int worst = 0, worstX = 0, worstY = 0;
    for (int x = 0; x < kWidth; ++x) {
      const int above = view.at(x, kHeight / 2 - 8), below = view.at(x, kHeight / 2 + 8);
      for (int y = kHeight / 2 - 8; y <= kHeight / 2 + 8; ++y) {
        const int dip = std::min(above, below) - view.at(x, y);
        if (dip > worst) std::tie(worst, worstX, worstY) = std::tuple(dip, x, y);
      }
    }
    EXPECT_LT(worst, 16) << "heading " << heading << ": row " << worstY << " of column " << worstX
                         << " is darker than both sides by " << worst;
  }
}

// The mean red, green and blue of rows first to last (counted from the top; -1 is the last) of a
// shipped picture.
struct Rgb {
  int r = 0, g = 0, b = 0;
};
Rgb MeanOfRows(const std::string& file, int first, int last) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(platform::ResolveAppPath(file).c_str(), &w, &h, &n, 3);
  if (px == nullptr) return {};
  if (first < 0) first = h - 1;
  if (last < 0) last = h - 1;
  long sum[3] = {0, 0, 0}, count = 0;
  for (int y = first; y <= last; ++y, count += w)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += px[(std::size_t(y) * w + x) * 3 + c];
  stbi_image_free(px);
  return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
}
Rgb Channels(std::uint32_t argb) {
  return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
}

TEST_F(SkyGl, TheUpperPictureStandsUprightAndTheLowerDomeIsItsMirrorBelow) {
  // The shipped pictures: the upper one deep blue at its top row and pale at its bottom row,
  // the lower one greyer than the upper one.
  const std::string up = "\\3DEngine\\Maptex\\sky_up.jpg",
                    down = "\\3DEngine\\Maptex\\sky_down.jpg";
  const Rgb upTop = MeanOfRows(up, 0, 0), upBottom = MeanOfRows(up, -1, -1);
  const Rgb upAll = MeanOfRows(up, 0, -1), downAll = MeanOfRows(down, 0, -1);
  ASSERT_GT(upBottom.r - upTop.r, 40);
  ASSERT_GT((upAll.b - upAll.r) - (downAll.b - downAll.r), 30);
  auto centre = [](const std::vector<std::uint32_t>& p) {
    return Channels(p.empty() ? 0u : p[std::size_t(kHeight / 2) * kWidth + kWidth / 2]);
  };
  // Straight up, the apex, where the filter blends the picture's upper rows; ahead, just
  // above the horizon, its bottom row: the sky reddens toward the horizon as the picture does
  // toward its bottom.
  const Rgb zenith = centre(SkySeen({0, 1, 0}, {0, 0, 1}));
  const std::vector<std::uint32_t> ahead = SkySeen({0, 0, 1}, {0, 1, 0});
  ASSERT_EQ(ahead.size(), std::size_t(kWidth * kHeight));
  const Rgb horizon = Channels(ahead[std::size_t(kHeight / 2 - 3) * kWidth + kWidth / 2]);
  EXPECT_NEAR(horizon.r, upBottom.r, 24);
  EXPECT_LT(zenith.r + 30, horizon.r) << "zenith " << zenith.r << ", horizon " << horizon.r;
  // Straight down, the lower dome with its own, greyer picture (the upper dome's mirror image:
  // unmirrored it would face away and leave the cleared black).
  const Rgb nadir = centre(SkySeen({0, -1, 0}, {0, 0, 1}));
  EXPECT_GT(nadir.r + nadir.g + nadir.b, 300);
  EXPECT_GT((zenith.b - zenith.r) - (nadir.b - nadir.r), 20)
      << "zenith " << zenith.r << " " << zenith.b << ", nadir " << nadir.r << " " << nadir.b;
}

}  // namespace
