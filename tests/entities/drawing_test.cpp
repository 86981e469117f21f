// The items' and buttons' device resources and drawing on the trace back end: what Init
// creates, the registers and bindings of every draw, the shadow pass, and the releases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/player.h"
#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "entities/clsButton.h"
#include "entities/clsItems.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "support/trace_graphics.h"
#include "world/modWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class Drawing : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    char tmpl[] = "/tmp/tarvel-drawing-XXXXXX";
    root = mkdtemp(tmpl);
    platform::SetAppPathForTests(root);
    const std::string out = root + "/3DEngine/ShaderCompiler/Out/";
    fs::create_directories(out);
    for (const char* name : {"Model.vsh", "Model.psh", "Button.vsh", "Button.psh"})
      std::ofstream(out + name + ".shader") << "// " << name << "\nvoid main() {}\n";
    fs::create_directories(root + "/3DEngine/Meshes");
    WriteTriangleMesh(root + "/3DEngine/Meshes/medkit.mesh");
    const std::uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    stbi_write_png((root + "/3DEngine/Meshes/icon0.jpg").c_str(), 2, 2, 4, pixels, 8);
    app::ScreenWidth = 640;
    app::ScreenHeight = 480;
    render::CreateGraphicsDevice(0);
    world::ResetWorldState();
    app::PlayerPos = {};
    app::ViewMatrix = {};
  }
  void TearDown() override {
    items.Free();
    buttons.Free();
    render::ReleaseGraphics();
    platform::SetAppPathForTests("");
    fs::remove_all(root);
    world::ResetWorldState();
    TraceGraphicsTest::TearDown();
  }
  static void WriteTriangleMesh(const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    const std::int32_t counts[2] = {3, 3};
    f.write(reinterpret_cast<const char*>(counts), 8);
    const float v[3][8] = {
        {0, 0, 0, 0, 0, -1, 0, 0}, {0, 1, 0, 0, 0, -1, 0, 1}, {1, 0, 0, 0, 0, -1, 1, 0}};
    f.write(reinterpret_cast<const char*>(v), sizeof v);
    const std::uint16_t idx[3] = {0, 1, 2};
    f.write(reinterpret_cast<const char*>(idx), sizeof idx);
  }
  // Calls recorded from mark on, as strings, with the given name.
  static std::vector<dx9::trace::Call> Since(std::size_t mark, std::string_view name = {}) {
    std::vector<dx9::trace::Call> out;
    const auto& all = dx9::trace::Calls();
    for (std::size_t k = mark; k < all.size(); ++k)
      if (name.empty() || all[k].name == name) out.push_back(all[k]);
    return out;
  }
  static std::vector<std::string> Names(const std::vector<dx9::trace::Call>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.name);
    return out;
  }
  // Row k of the registers in floats (4 per register) applied to the point (x, y, z, 1).
  static float Row(const std::vector<float>& f, int reg, float x, float y, float z) {
    return f[4 * reg] * x + f[4 * reg + 1] * y + f[4 * reg + 2] * z + f[4 * reg + 3];
  }
  std::string root;
  entities::clsItems items;
  entities::clsButton buttons;
};

TEST_F(Drawing, ItemsInitCreatesDeclarationShadersAndTheBoxModel) {
  const std::size_t mark = dx9::trace::Calls().size();
  items.Init();
  const auto decl = Since(mark, "dev_CreateVertexDeclaration");
  ASSERT_EQ(decl.size(), 1u);
  const auto shaders = Since(mark, "dev_CreateVertexShader");
  ASSERT_EQ(shaders.size(), 1u);
  EXPECT_NE(shaders[0].text.find("// Model.vsh"), std::string::npos);
  ASSERT_EQ(Since(mark, "dev_CreatePixelShader").size(), 1u);
  EXPECT_NE(Since(mark, "dev_CreatePixelShader")[0].text.find("// Model.psh"), std::string::npos);
  ASSERT_EQ(items.Models.size(), 1u);
  EXPECT_EQ(items.Models[0]->PrimitiveCount, 1);
  EXPECT_NE(items.Declaration, nullptr);
}

TEST_F(Drawing, EmptyCollectionDrawsNothing) {
  items.Init();
  const std::size_t mark = dx9::trace::Calls().size();
  items.Draw();
  items.DrawShade();
  EXPECT_TRUE(Since(mark, "dev_DrawIndexedPrimitive").empty());
  EXPECT_TRUE(Since(mark, "dev_SetVertexShaderConstantF").empty());
  EXPECT_EQ(Since(mark, "dev_SetRenderState").size(), 4u);
}

TEST_F(Drawing, ItemsDrawTheirRegistersAndPictures) {
  items.Init();
  items.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "icon0.jpg", "a");
  items.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "missing.jpg", "b");
  ASSERT_EQ(items.Count, 2);  // a missing picture still adds the item
  ASSERT_NE(items.Textures[0], nullptr);
  EXPECT_EQ(items.Textures[1], nullptr);
  items.Items[0].pos = {10, 2, 20};
  items.Items[1].pos = {-4, 0, 3};
  items.Update();
  app::PlayerPos = {10, 2, 21};
  world::SunPosition = {1, 0, 0};
  dx9::MatrixTranslation(app::ViewMatrix, 0, 0, 5);
  dx9::MatrixScaling(render::ProjMatrix, 2, 2, 1);
  dx9::MatrixIdentity(render::LightViewMatrix);
  dx9::MatrixScaling(render::LightProjMatrix, 0.5f, 0.5f, 0.5f);
  render::VSConstants[10] = {0.25f, 0.5f, 0.75f, 1};

  const std::size_t mark = dx9::trace::Calls().size();
  items.Draw();
  const dx9::Handle dev = render::Device->Ptr();
  std::vector<std::string> states;
  for (const auto& c : Since(mark, "dev_SetRenderState")) states.push_back(c.Str());
  const std::string d = std::to_string(dev);
  EXPECT_THAT(
      states,
      ElementsAre("dev_SetRenderState(" + d + ", 7, 1)", "dev_SetRenderState(" + d + ", 14, 1)",
                  "dev_SetRenderState(" + d + ", 27, 0)", "dev_SetRenderState(" + d + ", 22, 3)"));
  const auto uploads = Since(mark, "dev_SetVertexShaderConstantF");
  const auto draws = Since(mark, "dev_DrawIndexedPrimitive");
  ASSERT_EQ(uploads.size(), 2u);
  ASSERT_EQ(draws.size(), 2u);
  const float c1 = std::cos(1.0f), s1 = std::sin(1.0f);
  const std::vector<float>& f = uploads[0].floats;
  ASSERT_EQ(f.size(), 64u);
  EXPECT_EQ(uploads[0].args[1], 0);  // from register 0
  EXPECT_EQ(uploads[0].args[2], 16);
  // The model's point (1, 0, 0): turned by 1 radian, moved to pos, 5 along z, x and y doubled.
  EXPECT_NEAR(Row(f, 0, 1, 0, 0), 2 * (10 + c1), 1e-4);
  EXPECT_NEAR(Row(f, 1, 1, 0, 0), 4, 1e-4);
  EXPECT_NEAR(Row(f, 2, 1, 0, 0), 20 - s1 + 5, 1e-4);
  EXPECT_NEAR(Row(f, 3, 1, 0, 0), 1, 1e-6);
  EXPECT_NEAR(Row(f, 4, 1, 0, 0), 10 + c1, 1e-4);  // c4-c7: world alone
  EXPECT_NEAR(Row(f, 6, 1, 0, 0), 20 - s1, 1e-4);
  // The sun and the eye in the model's own space.
  EXPECT_NEAR(f[32], c1, 1e-6);
  EXPECT_NEAR(f[33], 0, 1e-6);
  EXPECT_NEAR(f[34], s1, 1e-6);
  EXPECT_NEAR(f[36], -s1, 1e-6);
  EXPECT_NEAR(f[38], c1, 1e-6);
  EXPECT_EQ(f[40], 0.25f);  // c10 as the map set it
  EXPECT_NEAR(Row(f, 12, 1, 0, 0), 0.5f * (10 + c1), 1e-4);
  EXPECT_NEAR(Row(f, 14, 1, 0, 0), 0.5f * (20 - s1), 1e-4);
  // Each item's own picture on stage 0 (none for the missing one), the model's shaders.
  EXPECT_EQ(draws[0].bound.textures[0], items.Textures[0]->Ptr());
  EXPECT_EQ(draws[1].bound.textures[0], 0u);
  EXPECT_EQ(draws[0].bound.vertexShader, items.VertexShader->Ptr());
  EXPECT_EQ(draws[0].bound.pixelShader, items.PixelShader->Ptr());
  EXPECT_EQ(draws[0].bound.declaration, items.Declaration->Ptr());
  EXPECT_EQ(draws[0].bound.stream0, items.Models[0]->VertexBuffer->Ptr());

  const std::size_t shade = dx9::trace::Calls().size();
  items.DrawShade();
  EXPECT_THAT(
      Names(Since(shade)),
      ElementsAre("dev_SetVertexDeclaration", "dev_SetVertexShaderConstantF", "dev_SetStreamSource",
                  "dev_SetIndices", "dev_DrawIndexedPrimitive", "dev_SetVertexShaderConstantF",
                  "dev_SetStreamSource", "dev_SetIndices", "dev_DrawIndexedPrimitive"));
  const auto light = Since(shade, "dev_SetVertexShaderConstantF");
  ASSERT_EQ(light[1].floats.size(), 16u);
  EXPECT_NEAR(Row(light[1].floats, 0, 0, 0, 0), 0.5f * -4, 1e-5);
  EXPECT_NEAR(Row(light[1].floats, 2, 0, 0, 0), 0.5f * 3, 1e-5);
}

TEST_F(Drawing, ItemsFreeReleasesEverything) {
  items.Init();
  items.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "icon0.jpg", "a");
  items.Free();
  // Only the Direct3D object and the device are left.
  EXPECT_THAT(dx9::trace::Unreleased(),
              ElementsAre(::testing::StartsWith("Direct3D "), ::testing::StartsWith("device ")));
}

TEST_F(Drawing, ButtonsDrawWithGlowAndFreeInOrderOnce) {
  const std::size_t mark = dx9::trace::Calls().size();
  buttons.Init();
  EXPECT_THAT(Names(Since(mark)),
              ::testing::IsSupersetOf({"dev_CreateVertexBuffer", "dev_CreateIndexBuffer",
                                       "dev_CreateVertexDeclaration", "dev_CreateVertexShader",
                                       "dev_CreatePixelShader"}));
  EXPECT_NE(Since(mark, "dev_CreateVertexShader")[0].text.find("// Button.vsh"), std::string::npos);
  ASSERT_NE(buttons.Model, nullptr);
  EXPECT_EQ(buttons.Model->PrimitiveCount, 14);

  std::array<world::MapVertex, 4> wall{};
  for (int k = 0; k < 4; ++k) wall[k].x = k < 2 ? -1.0f : 1.0f, wall[k].y = k % 2 ? 0.0f : 2.0f;
  wall[0].nz = -1;
  buttons.Add(wall, 1, -1);
  buttons.Add(wall, 2, -1);
  buttons.Buttons[1].glow = {0.6f, 0, 0, 0};
  const std::size_t draw = dx9::trace::Calls().size();
  buttons.Draw();
  const auto glow = Since(draw, "dev_SetPixelShaderConstantF");
  ASSERT_EQ(glow.size(), 2u);
  EXPECT_THAT(glow[1].args, ElementsAre(render::Device->Ptr(), 3, 1));
  EXPECT_THAT(glow[1].floats, ElementsAre(0.6f, 0, 0, 0));
  const auto uploads = Since(draw, "dev_SetVertexShaderConstantF");
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].floats.size(), 64u);
  EXPECT_NEAR(Row(uploads[0].floats, 4, 0, 0, 0), 0, 1e-5);  // the plate's centre on the wall
  EXPECT_NEAR(Row(uploads[0].floats, 5, 0, 0, 0), 1, 1e-5);
  const auto draws = Since(draw, "dev_DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].bound.pixelShader, buttons.PixelShader->Ptr());

  const std::size_t freed = dx9::trace::Calls().size();
  buttons.Free();
  // The model's two buffers first, then the shaders and the declaration.
  EXPECT_THAT(Names(Since(freed)), ElementsAre(::testing::AnyOf("vb_Release", "ib_Release"),
                                               ::testing::AnyOf("vb_Release", "ib_Release"),
                                               "vs_Release", "ps_Release", "decl_Release"));
  const std::size_t again = dx9::trace::Calls().size();
  buttons.Free();
  EXPECT_TRUE(Since(again).empty());
}

}  // namespace
