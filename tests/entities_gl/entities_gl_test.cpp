// The items and buttons drawn by the GL back end with the shipped shaders and box model on a
// private X server: an item shows its picture (a picture entry's box its thumbnail), a button its
// plate, and a red glow reddens it.
#include <SDL.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/player.h"
#include "core/shared_state.h"
#include "desktop/modDesktopIcons.h"
#include "dx9_vb/trace.h"
#include "entities/clsBlast.h"
#include "entities/clsButton.h"
#include "entities/clsItems.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/sdl_windows.h"
#include "render/device_setup.h"
#include "support/xserver.h"
#include "world/modWorld.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 64, kHeight = 48;

struct Rgb {
  int r, g, b;
};
Rgb Channels(std::uint32_t argb) {
  return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
}

class EntitiesGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new testsupport::XServer(false, 320, 240);
    ASSERT_TRUE(server->Ok());
    server->Export();
    // The toolkit starts before GL, as in the program: linked but never started, it left
    // LeakSanitizer's exit check crashing on the GL driver's thread-local storage.
    platform::PictureBox toolkit(1, 1);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dx9::SelectBackend(dx9::Backend::Gl));
    dx9::trace::ClearErrors();
    // The shipped shaders and box model, under an application folder of the test's own.
    char tmpl[] = "/tmp/tarvel-entities-gl-XXXXXX";
    root = mkdtemp(tmpl);
    const std::string data = std::string(TARVEL_BIN_DIR) + "/3DEngine";
    fs::create_directories(root + "/3DEngine/Meshes");
    fs::create_directory_symlink(data + "/ShaderCompiler", root + "/3DEngine/ShaderCompiler");
    fs::create_symlink(data + "/Meshes/medkit.mesh", root + "/3DEngine/Meshes/medkit.mesh");
    fs::create_directory_symlink(data + "/tex", root + "/3DEngine/tex");
    platform::SetAppPathForTests(root);

    ASSERT_TRUE(platform::EnsureSdlVideo()) << SDL_GetError();
    window = SDL_CreateWindow("entities", 0, 0, kWidth, kHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    hwnd = platform::RegisterSdlWindow(window);
    core::ScreenWidth = kWidth;
    core::ScreenHeight = kHeight;
    render::CreateGraphicsDevice(hwnd);
    ASSERT_NE(render::Device, nullptr);

    // A camera 6 units in front of the origin looking along +z; plain ambient light, no sun
    // colour, no fog, so that a surface shows its picture's colour.
    world::ResetWorldState();
    app::PlayerPos = {0, 0, -6};
    dx9::MatrixLookAtLH(app::ViewMatrix, app::PlayerPos, dx9::Vec3{0, 0, 0}, dx9::Vec3{0, 1, 0});
    dx9::MatrixPerspectiveFovLH(render::ProjMatrix, 1.0f, float(kWidth) / kHeight, 0.1f, 100);
    dx9::MatrixIdentity(render::LightViewMatrix);
    dx9::MatrixIdentity(render::LightProjMatrix);
    render::VSConstants[10] = render::VSConstants[11] = {0, 0, 0, 0};
    render::LightConstants = {dx9::Vec4{1, 1, 1, 1}, dx9::Vec4{255, 1, 0, 0}, dx9::Vec4{}};
  }
  void TearDown() override {
    items.Free();
    buttons.Free();
    pictures.clear();
    render::ReleaseGraphics();
    platform::UnregisterSdlWindow(hwnd);
    if (window) SDL_DestroyWindow(window);
    platform::SetAppPathForTests("");
    fs::remove_all(root);
    world::ResetWorldState();
    EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty());
  }

  // A picture of one colour (0xRRGGBB) at path.
  static void WritePicture(const std::string& path, std::uint32_t rgb) {
    std::uint8_t px[4 * 4 * 4];
    for (int k = 0; k < 16; ++k) {
      px[4 * k] = rgb >> 16 & 0xFF, px[4 * k + 1] = rgb >> 8 & 0xFF, px[4 * k + 2] = rgb & 0xFF;
      px[4 * k + 3] = 0xFF;
    }
    stbi_write_png(path.c_str(), 4, 4, 4, px, 16);
  }
  render::Ref<render::Direct3DTexture9> Picture(const std::string& name, std::uint32_t rgb) {
    WritePicture(root + "/" + name, rgb);
    pictures.push_back(render::LoadTexture(render::Device, root + "/" + name, 0, 0, 0, 0,
                                           dx9::D3DFMT_A8R8G8B8, dx9::D3DPOOL_MANAGED,
                                           dx9::D3DX_FILTER_BOX, dx9::D3DX_FILTER_LINEAR, 0));
    return pictures.back();
  }

  // Clears, draws, and returns the back buffer's pixels (row 0 at the top).
  template <typename Draw>
  std::vector<std::uint32_t> PixelsAfter(Draw draw) {
    const auto& dev = render::Device;
    dev->Clear(dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    dev->BeginScene();
    dev->SetPixelShaderConstantF(0, &render::LightConstants[0].x, 3);
    draw();
    dev->EndScene();
    auto target = dev->GetRenderTarget(0);
    dx9::SurfacePixels pixels;
    EXPECT_TRUE(target && dx9::surf_ReadPixels(target->Ptr(), &pixels));
    if (pixels.argb.size() != std::size_t(kWidth * kHeight)) return {};
    return pixels.argb;
  }
  // The centre pixel after drawing.
  template <typename Draw>
  std::uint32_t CentreAfter(Draw draw) {
    const std::vector<std::uint32_t> pixels = PixelsAfter(draw);
    return pixels.empty() ? 0 : pixels[std::size_t(kHeight / 2) * kWidth + kWidth / 2];
  }

  static inline testsupport::XServer* server = nullptr;
  std::string root;
  SDL_Window* window = nullptr;
  platform::HWND hwnd = 0;
  entities::clsItems items;
  entities::clsButton buttons;
  std::vector<render::Ref<render::Direct3DTexture9>> pictures;
};

TEST_F(EntitiesGl, ABlastBrightensWhatIsBehindItAndGrows) {
  entities::clsBlast blasts;
  blasts.Init();
  blasts.Spawn({0, 0, -5}, {0, 0, 0}, 0.05f);  // a unit in front of the camera
  const Rgb grey{96, 96, 96};
  // Pixels of the picture made brighter than the grey behind, and made darker.
  auto over = [&](int& brighter, int& darker) {
    const auto pixels = PixelsAfter([&] {
      render::Device->Clear(dx9::D3DCLEAR_TARGET, 0xFF606060u, 1.0f, 0);
      blasts.Draw();
    });
    brighter = darker = 0;
    for (std::uint32_t p : pixels) {
      const Rgb c = Channels(p);
      brighter += c.r + c.g + c.b > 3 * grey.r + 30;
      darker += c.r + c.g + c.b < 3 * grey.r - 6;
    }
  };
  int bright0 = 0, dark0 = 0, bright1 = 0, dark1 = 0;
  over(bright0, dark0);
  EXPECT_GT(bright0, 0) << "the new blast shows";
  EXPECT_EQ(dark0, 0) << "a blast adds light, it never darkens";
  for (int i = 0; i < 4; ++i) blasts.Update();
  over(bright1, dark1);
  EXPECT_GE(bright1, 3 * bright0) << "it grew";
  EXPECT_EQ(dark1, 0);
  blasts.Free();
}

TEST_F(EntitiesGl, AnItemShowsItsPictureOnTheFrontOfItsBox) {
  items.Init();
  WritePicture(root + "/3DEngine/Meshes/icon0.jpg", 0x3366CC);
  items.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "icon0.jpg", "a");
  ASSERT_NE(items.Textures[0], nullptr);
  items.Items[0].pos = {0, 0, 0};
  items.Update();
  const Rgb c = Channels(CentreAfter([&] { items.Draw(); }));
  EXPECT_NEAR(c.r, 0x33, 3);
  EXPECT_NEAR(c.g, 0x66, 3);
  EXPECT_NEAR(c.b, 0xCC, 3);
  // Moved away, the centre shows the cleared background.
  items.Items[0].pos = {20, 0, 0};
  items.Update();
  EXPECT_EQ(CentreAfter([&] { items.Draw(); }) & 0xFFFFFF, 0u);
}

TEST_F(EntitiesGl, APicturesBoxShowsItsThumbnail) {
  // A blue picture on a desktop of the test's own, with a green thumbnail in the user's cache
  // naming it as it is now.
  setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  fs::create_directories(root + "/Desktop");
  const std::string photo = root + "/Desktop/photo.png";
  WritePicture(photo, 0x2040E0);
  struct stat st {};
  ASSERT_EQ(stat(photo.c_str(), &st), 0);
  g_autofree char* uri = g_filename_to_uri(photo.c_str(), nullptr, nullptr);
  g_autofree char* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  const std::string thumbnails = std::string(g_get_user_cache_dir()) + "/thumbnails/normal";
  fs::create_directories(thumbnails);
  GdkPixbuf* thumbnail = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 128, 128);
  gdk_pixbuf_fill(thumbnail, 0x20C040FFu);
  const std::string mtime = std::to_string(static_cast<long long>(st.st_mtime));
  ASSERT_TRUE(gdk_pixbuf_save(thumbnail, (thumbnails + "/" + md5 + ".png").c_str(), "png", nullptr,
                              "tEXt::Thumb::URI", uri, "tEXt::Thumb::MTime", mtime.c_str(),
                              nullptr));
  g_object_unref(thumbnail);

  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  desktop::ComposeIconPicture(canvas, photo);
  ASSERT_TRUE(canvas.SaveBitmap(root + "/3DEngine/Meshes/icon0.jpg"));
  items.Init();
  items.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "icon0.jpg", "photo");
  ASSERT_NE(items.Textures[0], nullptr);
  items.Items[0].pos = {0, 0, 0};
  items.Update();
  int green = 0, blue = 0;
  for (std::uint32_t p : PixelsAfter([&] { items.Draw(); })) {
    const Rgb c = Channels(p);
    green += std::abs(c.r - 0x20) < 12 && std::abs(c.g - 0xC0) < 12 && std::abs(c.b - 0x40) < 12;
    blue += std::abs(c.r - 0x20) < 12 && std::abs(c.g - 0x40) < 12 && std::abs(c.b - 0xE0) < 12;
  }
  EXPECT_GT(green, 20) << "the box shows the thumbnail";
  EXPECT_EQ(blue, 0) << "not the picture it stands for";
}

TEST_F(EntitiesGl, AnItemFacingTheSunKeepsItsPicturesContrast) {
  // The shipped map's light, the sun straight above the face the eye sees (its normal, as the
  // box model stores it, is turned by 1 radian from the eye's direction), no shadow.
  render::LightConstants[0] = {0.34f, 0.37f, 0.44f, 1};
  render::VSConstants[10] = {1.0f, 0.88f, 0.7f, 0.25f};
  render::VSConstants[11] = {0.55f, 0.5f, 0.42f, 0.5f};
  world::SunPosition = {std::sin(1.0f), 0, -std::cos(1.0f)};
  dx9::MatrixTranslation(render::LightProjMatrix, 0, 0, 10);  // everything beyond the light
  std::vector<Rgb> seen;
  for (std::uint32_t shade : {0xFFFFFFu, 0xC0C0C0u, 0x000000u}) {
    entities::clsItems one;
    one.Init();
    WritePicture(root + "/3DEngine/Meshes/icon0.jpg", shade);
    one.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "icon0.jpg", "a");
    one.Items[0].pos = {0, 0, 0};
    dx9::MatrixTranslation(one.Items[0].world, 0, 0, 0);
    seen.push_back(Channels(CentreAfter([&] { one.Draw(); })));
    one.Free();
  }
  const Rgb white = seen[0], light = seen[1], black = seen[2];
  for (auto [w, l, b] :
       {std::tuple{white.r, light.r, black.r}, std::tuple{white.g, light.g, black.g},
        std::tuple{white.b, light.b, black.b}}) {
    EXPECT_GE(w, 200) << "white stays bright";
    EXPECT_LE(l, w - 40) << "light grey is not washed out to white";
    EXPECT_LE(b, 12) << "black stays black";
  }
}

TEST_F(EntitiesGl, AButtonShowsItsPlateAndARedGlowReddensIt) {
  buttons.Init();
  std::array<world::MapVertex, 4> wall{};
  const float corners[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
  for (int k = 0; k < 4; ++k) wall[k].x = corners[k][0], wall[k].y = corners[k][1];
  wall[0].nz = -1;  // facing the camera
  buttons.Add(wall, 1, -1);
  auto plate = Picture("plate.png", 0x808080);
  auto lit = Picture("lit.png", 0xFFFF00);
  auto draw = [&] {
    render::Device->SetTexture(0, plate);
    render::Device->SetTexture(1, lit);
    buttons.Draw();
  };
  const Rgb still = Channels(CentreAfter(draw));
  EXPECT_NEAR(still.r, 0x80, 3);
  EXPECT_NEAR(still.g, 0x80, 3);
  EXPECT_NEAR(still.b, 0x80, 3);
  buttons.Buttons[0].glow = {0.6f, 0, 0, 0};
  const Rgb flash = Channels(CentreAfter(draw));
  EXPECT_GT(flash.r, still.r + 60);
  EXPECT_GT(flash.r, flash.g + 40);
  EXPECT_GT(flash.g, flash.b);
  buttons.Buttons[0].glow = {-0.02f, 0, 0, 0};  // a fade that went slightly below 0
  const Rgb faded = Channels(CentreAfter(draw));
  EXPECT_NEAR(faded.r, still.r, 2);
}

}  // namespace
