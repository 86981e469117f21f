// The shipped world drawn for real: the data folder's map through the OpenGL back end on a
// private X server, from the start point, with the shadow pass; the picture is read back and
// kept in the build folder (scene.png) for a look.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <set>

#include "app/player.h"
#include "app/shared_state.h"
#include "dx9_vb/dx9_vb.h"
#include "dx9_vb/trace.h"
#include "entities/clsShadow.h"
#include "platform/paths.h"
#include "platform/sdl_windows.h"
#include "render/device_setup.h"
#include "support/xserver.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;

TEST(Scene, ShippedWorldFromTheStartShowsSkyAboveAndGroundBelow) {
  testsupport::XServer x(false, kWidth, kHeight);
  ASSERT_TRUE(x.Ok());
  x.Export();
  ASSERT_TRUE(platform::EnsureSdlVideo()) << SDL_GetError();
  ASSERT_TRUE(dx9::SelectBackend(dx9::Backend::Gl));
  SDL_Window* window =
      SDL_CreateWindow("scene", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  platform::HWND hwnd = platform::RegisterSdlWindow(window);
  platform::SetAppPathForTests(TARVEL_BIN_DIR);
  app::ScreenWidth = kWidth;
  app::ScreenHeight = kHeight;
  app::WorldActive = false;
  render::CreateGraphicsDevice(hwnd);
  ASSERT_NE(render::Device, nullptr) << dx9::LastError();

  world::ResetWorldState();
  world::clsMap map;
  map.LoadMap(platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map"));
  ASSERT_GT(world::SectorCount, 0);
  app::ResetPlayer();
  app::UpdateCamera();
  entities::clsShadow shadow;
  shadow.Init();

  const auto& device = render::Device;
  shadow.BeginPass();
  map.DrawShade();
  if (world::Landscape) world::Landscape->DrawShade();
  shadow.EndPass();
  device->Clear(dx9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  ASSERT_TRUE(device->BeginScene());
  device->SetPixelShaderConstantF(0, &render::LightConstants[0].x, 3);
  map.Draw();
  device->EndScene();

  dx9::SurfacePixels shot;
  {
    auto target = device->GetRenderTarget(0);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(dx9::surf_ReadPixels(target->Ptr(), &shot));
  }
  device->Present();
  ASSERT_EQ(shot.argb.size(), size_t(kWidth) * kHeight);
  std::vector<unsigned char> rgb(shot.argb.size() * 3);
  for (size_t i = 0; i < shot.argb.size(); ++i) {
    rgb[i * 3] = (shot.argb[i] >> 16) & 0xFF;
    rgb[i * 3 + 1] = (shot.argb[i] >> 8) & 0xFF;
    rgb[i * 3 + 2] = shot.argb[i] & 0xFF;
  }
  stbi_write_png(TARVEL_BIN_DIR "/../scene.png", kWidth, kHeight, 3, rgb.data(), kWidth * 3);

  auto channel = [&](int x, int y, int shift) {
    return int((shot.argb[y * kWidth + x] >> shift) & 0xFF);
  };
  // The top row is sky: bluer than red. The bottom row is lit ground, not sky.
  int topBlue = 0, topRed = 0, bottomBlue = 0, bottomGreen = 0;
  std::set<std::uint32_t> colours;
  for (int xx = 0; xx < kWidth; ++xx) {
    topBlue += channel(xx, 0, 0);
    topRed += channel(xx, 0, 16);
    bottomBlue += channel(xx, kHeight - 1, 0);
    bottomGreen += channel(xx, kHeight - 1, 8);
    for (int yy = 0; yy < kHeight; yy += 4) colours.insert(shot.argb[yy * kWidth + xx] & 0xF0F0F0);
  }
  EXPECT_GT(topBlue, topRed) << "sky at the top";
  EXPECT_GT(bottomGreen, bottomBlue) << "grass at the bottom";
  EXPECT_GT(colours.size(), 40u) << "a picture, not a flat fill";
  EXPECT_TRUE(dx9::trace::Errors().empty()) << dx9::trace::Errors().front();

  shadow.Free();
  map.Free();
  world::ResetWorldState();
  render::ReleaseGraphics();
  platform::UnregisterSdlWindow(hwnd);
  SDL_DestroyWindow(window);
  platform::SetAppPathForTests("");
}

}  // namespace
