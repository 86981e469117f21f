// The sky of the shipped map on a real GL device with the program's sampler states, under a
// private X server: turned all the way round, no column of the upper dome is brighter than
// both its neighbours in most rows, so the dome shows no seam.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

TEST(SkyGl, NoColumnOfTheSkyIsBrighterThanItsNeighbours) {
  testsupport::XServer server(false, 640, 480);
  ASSERT_TRUE(server.Ok());
  server.Export();
  ASSERT_TRUE(dx9::SelectBackend(dx9::Backend::Gl));
  ASSERT_TRUE(platform::EnsureSdlVideo()) << SDL_GetError();
  SDL_Window* window =
      SDL_CreateWindow("sky", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const platform::HWND hwnd = platform::RegisterSdlWindow(window);
  // The program's view and filters: 60 degrees, anisotropic minification at 8.
  app::ScreenWidth = kWidth;
  app::ScreenHeight = kHeight;
  render::FieldOfView = 60 * 3.141593f / 180;
  render::TextureFilterMode = 2;
  render::MaxAnisotropy = 8;
  render::CreateGraphicsDevice(hwnd);
  ASSERT_TRUE(render::Device);

  platform::SetAppPathForTests(TARVEL_BIN_DIR);
  world::ResetWorldState();
  {
    world::clsMap map;
    map.LoadMap(platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map"));
    ASSERT_TRUE(map.Sky);
    ASSERT_TRUE(map.SkyTextureUp);
    int worstColumnRows = 0;
    std::string worst;
    // Headings all the way round in uneven steps, so that the dome's meridians fall at every
    // offset to the pixel grid; looking at the horizon, they stand upright on the screen.
    for (int step = 0; step < 70; ++step) {
      const float degrees = step * 5.13f;
      const float yaw = degrees * 3.14159265f / 180;
      app::LookDir = {std::sin(yaw), 0, std::cos(yaw)};
      app::UpDir = {0, 1, 0};
      const auto& dev = render::Device;
      dev->Clear(dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
      dev->BeginScene();
      map.Sky->Draw(render::PlayerPos, map.SkyTextureUp, map.SkyTextureDown, map.SunTexture);
      dev->EndScene();
      auto target = dev->GetRenderTarget(0);
      dx9::SurfacePixels pixels;
      ASSERT_TRUE(target && dx9::surf_ReadPixels(target->Ptr(), &pixels));
      ASSERT_EQ(pixels.argb.size(), std::size_t(kWidth * kHeight));
      auto at = [&](int x, int y) { return Brightness(pixels.argb[std::size_t(y) * kWidth + x]); };
      // A seam is one or two columns brighter than the columns on both sides, row after row.
      for (int x = 2; x + 2 < kWidth; ++x) {
        int brighter = 0;
        for (int y = 0; y < kRows; ++y) {
          const bool one = at(x, y) > at(x - 1, y) + 24 && at(x, y) > at(x + 1, y) + 24;
          const int pair = std::min(at(x, y), at(x + 1, y));
          const bool two = pair > at(x - 1, y) + 24 && pair > at(x + 2, y) + 24;
          if (one || two) ++brighter;
        }
        if (brighter > worstColumnRows) {
          worstColumnRows = brighter;
          worst = "heading " + std::to_string(degrees) + ", column " + std::to_string(x);
        }
      }
    }
    EXPECT_LT(worstColumnRows, kRows / 4) << "a bright column at " << worst;
    map.Free();
  }
  world::ResetWorldState();
  platform::SetAppPathForTests("");
  render::ReleaseGraphics();
  EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty());
  platform::UnregisterSdlWindow(hwnd);
  SDL_DestroyWindow(window);
}

}  // namespace
