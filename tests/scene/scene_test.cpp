// The shipped world drawn for real: the data folder's map through the OpenGL back end on a
// private X server, from the start point, with the shadow pass; the picture is read back and
// kept in the build folder (scene.png) for a look.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <functional>
#include <set>

#include "app/player.h"
#include "core/shared_state.h"
#include "dx9_vb/dx9_vb.h"
#include "dx9_vb/trace.h"
#include "entities/clsBlast.h"
#include "entities/clsButton.h"
#include "entities/clsConsole.h"
#include "entities/clsShadow.h"
#include "entities/clsSprite.h"
#include "platform/paths.h"
#include "platform/sdl_windows.h"
#include "render/device_setup.h"
#include "support/xserver.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;

// The shipped world on a GL device from the start point, with the console and the HUD.
// One X server for the suite: SDL's video stays connected to the display it first opened, and a
// server that went away with a test ended the process in Xlib at the next test.
class Scene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    x = new testsupport::XServer(false, kWidth, kHeight);
    if (x->Ok()) x->Export();
  }
  static void TearDownTestSuite() {
    delete x;
    x = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(x->Ok());
    ASSERT_TRUE(platform::EnsureSdlVideo()) << SDL_GetError();
    // Keeps the GL driver loaded until the process ends: unloaded with the window, its
    // allocations would have no module for the leak checker at exit.
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    ASSERT_TRUE(dx9::SelectBackend(dx9::Backend::Gl));
    window =
        SDL_CreateWindow("scene", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    hwnd = platform::RegisterSdlWindow(window);
    platform::SetAppPathForTests(TARVEL_BIN_DIR);
    core::ScreenWidth = kWidth;
    core::ScreenHeight = kHeight;
    core::WorldActive = false;
    render::CreateGraphicsDevice(hwnd);
    ASSERT_NE(render::Device, nullptr) << dx9::LastError();
    world::ResetWorldState();
    // The wall buttons as the main form links them: they draw between the map and the terrain.
    buttons.Init();
    map.AddWallButton = [this](const std::array<world::MapVertex, 4>& v, std::int32_t link,
                               std::int32_t sector) { buttons.Add(v, link, sector); };
    map.DrawButtons = [this] { buttons.Draw(); };
    map.FreeButtons = [this] { buttons.Free(); };
    map.LoadMap(platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map"));
    ASSERT_GT(world::SectorCount, 0);
    app::ResetPlayer();
    app::UpdateCamera();
    shadow.Init();
    sprite.Init();
    console.Sprite = &sprite;
    console.Init();
  }
  void TearDown() override {
    console.Free();
    sprite.Free();
    shadow.Free();
    map.Free();
    world::ResetWorldState();
    render::DepthPrepass = true;
    render::ReleaseGraphics();
    platform::UnregisterSdlWindow(hwnd);
    if (window != nullptr) SDL_DestroyWindow(window);
    platform::SetAppPathForTests("");
    EXPECT_TRUE(dx9::trace::Errors().empty());
  }

  // One frame as the frame loop draws it with a fresh shadow map; returns the back buffer
  // (0xAARRGGBB, top row first).
  std::vector<std::uint32_t> Frame(bool shadows, bool hud) {
    ShadowPass(shadows);
    return MainPass(hud);
  }
  // One frame as the frame loop draws it, keeping the shadow map while its casters are still.
  std::vector<std::uint32_t> KeepingFrame() {
    if (shadow.NeedsPass(entities::ShadowCasters(&map, world::Landscape.get(), nullptr))) {
      ShadowPass(true);
      ++shadowPasses;
    }
    return MainPass(false);
  }
  void ShadowPass(bool casters) {
    shadow.BeginPass();
    if (casters) {
      map.DrawShade();
      if (world::Landscape) world::Landscape->DrawShade();
    }
    shadow.EndPass();
  }
  // The main pass: the world (or, without it, black), then what `more` draws, then the HUD.
  std::vector<std::uint32_t> MainPass(bool hud, bool world = true,
                                      const std::function<void()>& more = nullptr) {
    const auto& device = render::Device;
    // As the frame loop, the depth buffer alone: the sky covers the picture.
    device->Clear(world ? dx9::D3DCLEAR_ZBUFFER : dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER,
                  0xFF000000u, 1.0f, 0);
    device->BeginScene();
    device->SetPixelShaderConstantF(0, &render::LightConstants[0].x, 3);
    if (world) map.Draw();
    if (more) more();
    if (hud) console.Draw();
    device->EndScene();
    dx9::SurfacePixels shot;
    auto target = device->GetRenderTarget(0);
    if (target) dx9::surf_ReadPixels(target->Ptr(), &shot);
    device->Present();
    return shot.argb;
  }

  static void Save(const std::vector<std::uint32_t>& argb, const char* name) {
    std::vector<unsigned char> rgb(argb.size() * 3);
    for (size_t i = 0; i < argb.size(); ++i) {
      rgb[i * 3] = (argb[i] >> 16) & 0xFF;
      rgb[i * 3 + 1] = (argb[i] >> 8) & 0xFF;
      rgb[i * 3 + 2] = argb[i] & 0xFF;
    }
    std::string path = std::string(TARVEL_BIN_DIR "/../") + name;
    stbi_write_png(path.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3);
  }
  static int Channel(std::uint32_t p, int shift) { return int((p >> shift) & 0xFF); }
  static int Luma(std::uint32_t p) { return Channel(p, 16) + Channel(p, 8) + Channel(p, 0); }

  static inline testsupport::XServer* x = nullptr;
  SDL_Window* window = nullptr;
  platform::HWND hwnd = 0;
  world::clsMap map;
  entities::clsButton buttons;
  entities::clsShadow shadow;
  entities::clsSprite sprite;
  entities::clsConsole console;
  int shadowPasses = 0;
};

TEST_F(Scene, StartViewShowsSkyAboveGroundBelowAndTheHud) {
  console.Print("Welcome");
  auto shot = Frame(true, true);
  ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight);
  Save(shot, "scene.png");
  auto at = [&](int xx, int yy) { return shot[size_t(yy) * kWidth + xx]; };
  int topBlue = 0, topRed = 0, bottomBlue = 0, bottomGreen = 0;
  std::set<std::uint32_t> colours;
  for (int xx = 0; xx < kWidth; ++xx) {
    topBlue += Channel(at(xx, 0), 0);
    topRed += Channel(at(xx, 0), 16);
    bottomBlue += Channel(at(xx, kHeight - 1), 0);
    bottomGreen += Channel(at(xx, kHeight - 1), 8);
    for (int yy = 0; yy < kHeight; yy += 4) colours.insert(at(xx, yy) & 0xF0F0F0);
  }
  EXPECT_GT(topBlue, topRed) << "sky at the top";
  EXPECT_GT(bottomGreen, bottomBlue) << "grass at the bottom";
  EXPECT_LT(bottomBlue / kWidth, 110) << "the ground at one's feet is not lost in the fog";
  EXPECT_GT(colours.size(), 40u) << "a picture, not a flat fill";

  // The HUD: the same frame without it differs at the crosshair and at the message.
  auto bare = Frame(true, false);
  int crosshair = 0, message = 0;
  for (int yy = kHeight / 2 - 8; yy < kHeight / 2 + 8; ++yy)
    for (int xx = kWidth / 2 - 8; xx < kWidth / 2 + 8; ++xx)
      crosshair += std::abs(Luma(at(xx, yy)) - Luma(bare[size_t(yy) * kWidth + xx])) > 30;
  for (int yy = kHeight / 2 - 64 - 16; yy < kHeight / 2 - 64 + 16; ++yy)
    for (int xx = kWidth / 2 - 128; xx < kWidth / 2 + 128; ++xx)
      message += std::abs(Luma(at(xx, yy)) - Luma(bare[size_t(yy) * kWidth + xx])) > 30;
  EXPECT_GT(crosshair, 10) << "the crosshair in the middle";
  EXPECT_GT(message, 20) << "the printed message above it";
  // After 4 s of steps the message is gone.
  for (int i = 0; i < entities::clsConsole::kMessageSteps; ++i) console.Update();
  auto faded = Frame(true, true);
  int left = 0;
  for (int yy = kHeight / 2 - 64 - 16; yy < kHeight / 2 - 64 + 16; ++yy)
    for (int xx = kWidth / 2 - 128; xx < kWidth / 2 + 128; ++xx)
      left += std::abs(Luma(faded[size_t(yy) * kWidth + xx]) -
                       Luma(bare[size_t(yy) * kWidth + xx])) > 30;
  EXPECT_EQ(left, 0);
}

TEST_F(Scene, BlocksCastShadowsThatOnlyDarken) {
  auto lit = Frame(false, false);  // the shadow map cleared to far: nothing in shadow
  auto shaded = Frame(true, false);
  int darker = 0, brighter = 0;
  for (size_t i = 0; i < lit.size(); ++i) {
    int d = Luma(lit[i]) - Luma(shaded[i]);
    darker += d > 30;
    brighter += d < -6;
  }
  Save(shaded, "scene-shadows.png");
  EXPECT_GT(darker, 200) << "shadows fall somewhere in view";
  EXPECT_EQ(brighter, 0) << "a shadow never brightens";
}

TEST_F(Scene, TheRightPillarsShadowFallsOnTheBlockBesideItAndNoneTowardsTheViewer) {
  // The shipped sun stands behind the start point, a little to the left: the shadows fall away
  // from the viewer. The right pillar of the arch throws its shadow onto the far part of the
  // low block beside it, while the block's near part and the ground in front stay lit.
  ASSERT_NEAR(world::SunPosition.z, -0.9f, 1e-6) << "the shipped map's sun has moved";
  auto lit = Frame(false, false);  // the shadow map cleared to far: nothing in shadow
  auto shaded = Frame(true, false);
  // The share of pixels in a screen rectangle that the shadow darkens clearly.
  auto darkened = [&](int x0, int y0, int x1, int y1) {
    int n = 0, dark = 0;
    for (int yy = y0; yy <= y1; ++yy)
      for (int xx = x0; xx <= x1; ++xx, ++n)
        dark += Luma(lit[size_t(yy) * kWidth + xx]) - Luma(shaded[size_t(yy) * kWidth + xx]) > 30;
    return static_cast<double>(dark) / n;
  };
  EXPECT_GT(darkened(260, 101, 270, 114), 0.9) << "the far part of the block, in the shadow";
  EXPECT_LT(darkened(242, 101, 252, 114), 0.1) << "the near part of the block, in the sun";
  EXPECT_LT(darkened(0, 125, kWidth - 1, kHeight - 1), 0.01) << "the ground in front, in the sun";
  Save(shaded, "scene-shadows-known.png");
}

TEST_F(Scene, AKeptShadowMapGivesTheSamePictureAsAFreshOne) {
  ASSERT_GT(world::DoorCount, 0);
  // A still world: the second frame keeps the first one's map.
  KeepingFrame();
  auto kept = KeepingFrame();
  EXPECT_EQ(shadowPasses, 1);
  auto fresh = Frame(true, false);
  EXPECT_TRUE(kept == fresh) << "the kept map shades the picture as a fresh one does";

  // A block moved (into view, 12 units ahead): the next frame draws the map again; the old
  // map would now be wrong.
  const dx9::Vec3& from = world::Doors[1].centre;
  dx9::MatrixTranslation(world::Doors[1].world, app::PlayerPos.x + 12 * core::LookDir.x - from.x,
                         app::PlayerPos.y - from.y,
                         app::PlayerPos.z + 12 * core::LookDir.z - from.z);
  auto stale = MainPass(false);
  auto moved = KeepingFrame();
  EXPECT_EQ(shadowPasses, 2);
  fresh = Frame(true, false);
  EXPECT_TRUE(moved == fresh) << "the map drawn again shades the picture as a fresh one does";
  EXPECT_FALSE(stale == fresh) << "the moved blocks' shadows are in view";
  Save(stale, "scene-stale-shadows.png");
  Save(fresh, "scene-moved-shadows.png");
}

TEST_F(Scene, ABlastLightensTheWorldBehindItAsLightDoes) {
  // A blast a unit ahead of the start point stands over the salmon block in the middle of
  // the view. Drawn over black it shows its own light; over the world, what is behind it shows
  // through in proportion to how dark the blast is there (each channel: world + light x (1 -
  // world)), so it only brightens, and never saturates what it does not fully light.
  entities::clsBlast blasts;
  blasts.Init();
  dx9::Vec3 at;
  dx9::Vec3Add(at, app::PlayerPos, core::LookDir);
  blasts.Spawn(at, {0, 0, 0}, 0);
  ShadowPass(true);
  const auto world = MainPass(false);
  const auto light = MainPass(false, false, [&] { blasts.Draw(); });
  const auto both = MainPass(false, true, [&] { blasts.Draw(); });
  blasts.Free();
  Save(both, "scene-blast.png");
  int lit = 0, brightBehind = 0, brightened = 0, wrong = 0;
  std::string first;
  for (size_t i = 0; i < world.size(); ++i) {
    lit += Luma(light[i]) > 150;
    if (Luma(light[i]) > 150) brightBehind += Luma(world[i]) > 300;
    brightened += Luma(both[i]) > Luma(world[i]) + 30;
    for (int shift : {16, 8, 0}) {
      const float l = Channel(light[i], shift) / 255.0f, w = Channel(world[i], shift) / 255.0f;
      const float expected = 255 * (w + l * (1 - w));
      if (std::abs(Channel(both[i], shift) - expected) > 3) {
        if (wrong++ == 0)
          first = "pixel (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) +
                  ") channel at bit " + std::to_string(shift) + ": " +
                  std::to_string(Channel(both[i], shift)) + " for " + std::to_string(expected);
      }
    }
  }
  EXPECT_GT(lit, 20) << "the blast shows its own light";
  EXPECT_GT(brightBehind, lit / 2) << "a bright part of the world behind it";
  EXPECT_GT(brightened, 10) << "it brightens the world";
  EXPECT_EQ(wrong, 0) << "first at " << first;
}

TEST_F(Scene, DepthPrePassLeavesNoHoles) {
  auto with = Frame(true, false);
  render::DepthPrepass = false;
  auto without = Frame(true, false);
  int differ = 0;
  for (size_t i = 0; i < with.size(); ++i) differ += std::abs(Luma(with[i]) - Luma(without[i])) > 6;
  EXPECT_EQ(differ, 0) << "every pixel of the shading pass passed EQUAL against the pre-pass";
}

}  // namespace
