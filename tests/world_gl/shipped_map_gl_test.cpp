// The shipped map on a real GL device under a private X server: every texture, buffer,
// declaration and shader the map and the terrain create is accepted by the GL back end.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dx9_vb/trace.h"
#include "platform/paths.h"
#include "platform/sdl_windows.h"
#include "render/device_setup.h"
#include "support/xserver.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

TEST(ShippedMapGl, EveryDeviceObjectOfTheMapIsCreated) {
  testsupport::XServer server(false, 320, 240);
  ASSERT_TRUE(server.Ok());
  server.Export();
  ASSERT_TRUE(dx9::SelectBackend(dx9::Backend::Gl));
  ASSERT_TRUE(platform::EnsureSdlVideo()) << SDL_GetError();
  ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
  SDL_Window* window =
      SDL_CreateWindow("world", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const platform::HWND hwnd = platform::RegisterSdlWindow(window);

  auto d3d = render::CreateDirect3D();
  dx9::D3DPRESENT_PARAMETERS p =
      render::WindowPresentParameters(64, 48, dx9::D3DPRESENT_INTERVAL_DEFAULT);
  render::Device = d3d->CreateDevice(hwnd, dx9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p);
  ASSERT_TRUE(render::Device) << dx9::LastError();

  platform::SetAppPathForTests(TARVEL_BIN_DIR);
  world::ResetWorldState();
  {
    world::clsMap map;
    map.LoadMap(platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map"));
    ASSERT_GT(world::SectorCount, 0);
    for (int slot = 1; slot <= 9; ++slot) {
      EXPECT_TRUE(map.ColorTextures[slot]) << slot;
      EXPECT_TRUE(map.NormalTextures[slot]) << slot;
    }
    for (const auto* t :
         {&map.GroundTexture1, &map.GroundTexture2, &map.GroundMask, &map.SkyTextureUp,
          &map.SkyTextureDown, &map.ButtonTexture, &map.ButtonLitTexture}) {
      EXPECT_TRUE(*t);
    }
    EXPECT_TRUE(map.MapDeclaration);
    EXPECT_TRUE(map.MapVS);
    EXPECT_TRUE(map.MapPS);
    EXPECT_TRUE(map.MapZVS);
    EXPECT_TRUE(map.MapZPS);
    int batches = 0;
    for (int group = 0; group <= world::DoorCount; ++group) {
      for (int slot = 1; slot <= 9; ++slot) {
        for (const world::MapBatch& b : map.Batches(slot, group)) {
          EXPECT_TRUE(b.VertexBuffer);
          EXPECT_TRUE(b.IndexBuffer);
          ++batches;
        }
      }
    }
    EXPECT_GT(batches, 0);
    ASSERT_TRUE(world::Landscape);
    EXPECT_TRUE(world::Landscape->VertexBuffer);
    EXPECT_TRUE(world::Landscape->LandDeclaration);
    EXPECT_TRUE(world::Landscape->LandVS);
    EXPECT_TRUE(world::Landscape->LandPS);
    EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty());
    map.Free();
  }
  world::ResetWorldState();
  platform::SetAppPathForTests("");
  render::Device = nullptr;
  d3d = nullptr;
  EXPECT_THAT(dx9::trace::Unreleased(), ::testing::IsEmpty());
  platform::UnregisterSdlWindow(hwnd);
  SDL_DestroyWindow(window);
}

}  // namespace
