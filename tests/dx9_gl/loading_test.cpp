// The GL back end with pictures from files, presentation on the window, and a device reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <array>
#include <fstream>

#include "gl_fixture.h"
#include "render/device_setup.h"
#include "support/xserver.h"

namespace gltest {
namespace {

constexpr float L = -1, R = 1, T = 1, B = -1;
const std::vector<float> kScreenQuad = {L, T, 0.5f, 0, 0, R, T, 0.5f, 1, 0,
                                        L, B, 0.5f, 0, 1, R, B, 0.5f, 1, 1};

std::string TempPath(const std::string& name) {
  return "/tmp/tarvel-gl-" + std::to_string(getpid()) + "-" + name;
}

TEST_P(GlDeviceTest, ABmpNamedJpgLoadsTopRowFirstWithABoxFilteredChain) {
  // 4 x 2 pixels: the left 2 x 2 block red and blue, the right one white and black.
  const unsigned char rgb[] = {255, 0, 0,   255, 0, 0,   255, 255, 255, 0, 0, 0,
                               0,   0, 255, 0,   0, 255, 255, 255, 255, 0, 0, 0};
  std::string path = TempPath("icon0.jpg");
  ASSERT_NE(stbi_write_bmp(path.c_str(), 4, 2, 3, rgb), 0);
  dx9::Handle tex = 0;
  dx9::D3DX_CreateTextureFromFileEx(dev_, path.c_str(), 0, 0, 0, 0, dx9::D3DFMT_A8R8G8B8,
                                    dx9::D3DPOOL_MANAGED, dx9::D3DX_FILTER_BOX,
                                    dx9::D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &tex);
  unlink(path.c_str());
  ASSERT_NE(tex, 0u) << dx9::LastError();
  Keep(tex, dx9::tex_Release);
  EXPECT_EQ(dx9::tex_GetLevelCount(tex), 3u);  // 4 x 2, 2 x 1, 1 x 1
  struct Case {
    std::uint32_t level;
    std::vector<std::uint32_t> texels;
  };
  const Case cases[] = {
      {0,
       {0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF, 0xFF000000, 0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF,
        0xFF000000}},
      {1, {0xFF800080, 0xFF808080}},
      {2, {0xFF804080}},
  };
  for (const Case& c : cases) {
    dx9::Handle level = 0;
    dx9::tex_GetSurfaceLevel(tex, c.level, &level);
    dx9::SurfacePixels pixels;
    ASSERT_TRUE(dx9::surf_ReadPixels(level, &pixels));
    dx9::surf_Release(level);
    ASSERT_EQ(pixels.argb.size(), c.texels.size()) << "level " << c.level;
    for (std::size_t i = 0; i < c.texels.size(); ++i) {
      EXPECT_TRUE(Near(pixels.argb[i], c.texels[i], 1))
          << "level " << c.level << " texel " << i << ": " << Hex(pixels.argb[i]);
    }
  }
}

TEST_P(GlDeviceTest, APrefetchedPictureMakesTheSameTextureAndIsTakenOnce) {
  std::string path = TempPath("ahead.bmp"), corrupt = TempPath("corrupt.png");
  auto write = [&](std::array<unsigned char, 6> rgb) {  // 2 x 1 pixels
    ASSERT_NE(stbi_write_bmp(path.c_str(), 2, 1, 3, rgb.data()), 0);
  };
  write({255, 0, 0, 0, 0, 255});  // red, blue
  std::ofstream(corrupt, std::ios::binary) << "\x89PNG\r\n\x1a\nnot a picture";
  dx9::D3DX_PrefetchPictureFiles({path, corrupt});
  auto texels = [&](const std::string& file) {
    dx9::Handle tex = 0, level = 0;
    dx9::D3DX_CreateTextureFromFileEx(dev_, file.c_str(), 0, 0, 0, 0, dx9::D3DFMT_A8R8G8B8,
                                      dx9::D3DPOOL_MANAGED, dx9::D3DX_FILTER_BOX,
                                      dx9::D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &tex);
    dx9::SurfacePixels pixels;
    if (tex == 0) return pixels.argb;
    Keep(tex, dx9::tex_Release);
    dx9::tex_GetSurfaceLevel(tex, 0, &level);
    EXPECT_TRUE(dx9::surf_ReadPixels(level, &pixels));
    dx9::surf_Release(level);
    return pixels.argb;
  };
  EXPECT_EQ(texels(path), (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF}));
  // The picture decoded ahead served once: the next load reads the file as it is now.
  write({0, 0, 255, 255, 0, 0});  // blue, red
  EXPECT_EQ(texels(path), (std::vector<std::uint32_t>{0xFF0000FF, 0xFFFF0000}));
  EXPECT_TRUE(texels(corrupt).empty()) << "a corrupt picture decoded ahead makes no texture";
  unlink(path.c_str());
  unlink(corrupt.c_str());
}

TEST_P(GlDeviceTest, PresentShowsThePictureUprightOnTheWindow) {
  UsePositions();
  UseFlatColor(1, 0, 0);
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
  std::vector<float> topHalf = {L, T, 0.5f, R, T, 0.5f, L, 0, 0.5f, R, 0, 0.5f};
  dx9::dev_DrawPrimitiveUp(dev_, dx9::D3DPT_TRIANGLESTRIP, 2, topHalf.data(), 12);
  dx9::dev_Present(dev_);
  std::string png = TempPath("present.png");
  ASSERT_TRUE(testsupport::Screenshot(getenv("DISPLAY"), png));
  int w = 0, h = 0, n = 0;
  unsigned char* shot = stbi_load(png.c_str(), &w, &h, &n, 3);
  unlink(png.c_str());
  ASSERT_NE(shot, nullptr);
  auto at = [&](int x, int y) {
    const unsigned char* p = shot + (std::size_t(y) * w + x) * 3;
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  };
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  EXPECT_EQ(at(x + 10, y + 5), 0xFF0000u);
  EXPECT_EQ(at(x + 10, y + kHeight - 5), 0x000000u);
  stbi_image_free(shot);
}

TEST_P(GlDeviceTest, AResetKeepsManagedTexturesAndTheDeviceDrawsOn) {
  dx9::Handle tex = 0, level = 0;
  dx9::dev_CreateTexture(dev_, 1, 1, 1, 0, dx9::D3DFMT_A8R8G8B8, dx9::D3DPOOL_MANAGED, &tex);
  Keep(tex, dx9::tex_Release);
  dx9::tex_GetSurfaceLevel(tex, 0, &level);
  const std::uint32_t texel = 0xFF20C040u;
  dx9::surf_SetData(level, nullptr, &texel, 4);
  dx9::surf_Release(level);
  dx9::SimulateDeviceLoss();
  EXPECT_EQ(dx9::dev_TestCooperativeLevel(dev_), dx9::D3DERR_DEVICELOST);
  EXPECT_EQ(dx9::dev_TestCooperativeLevel(dev_), dx9::D3DERR_DEVICENOTRESET);
  dx9::D3DPRESENT_PARAMETERS p =
      render::WindowPresentParameters(kWidth, kHeight, dx9::D3DPRESENT_INTERVAL_ONE);
  EXPECT_EQ(dx9::dev_Reset(dev_, &p), dx9::D3D_OK);
  EXPECT_EQ(dx9::dev_TestCooperativeLevel(dev_), dx9::D3D_OK);
  UsePositionsAndUv();
  UseTexture();
  dx9::dev_SetTexture(dev_, 0, tex);
  dx9::dev_DrawPrimitiveUp(dev_, dx9::D3DPT_TRIANGLESTRIP, 2, kScreenQuad.data(), 20);
  EXPECT_EQ(Pixel(BackBuffer(), 30, 30), texel);
  dx9::dev_SetTexture(dev_, 0, 0);
}

}  // namespace
}  // namespace gltest
