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
    core::ScreenWidth = 640;
    core::ScreenHeight = 480;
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
  // Indices in the record of the calls with the given name, from mark on.
  static std::vector<std::size_t> At(std::size_t mark, std::string_view name) {
    std::vector<std::size_t> out;
    const auto& all = dx9::trace::Calls();
    for (std::size_t k = mark; k < all.size(); ++k)
      if (all[k].name == name) out.push_back(k);
    return out;
  }
  // The value a render state has at the call with index `at` (-1 when it was never set).
  static double StateAt(std::size_t at, std::uint32_t state) {
    double value = -1;
    const auto& all = dx9::trace::Calls();
    for (std::size_t k = 0; k < at && k < all.size(); ++k)
      if (all[k].name == "dev_SetRenderState" && all[k].args[1] == state) value = all[k].args[2];
    return value;
  }
  // The first `count` shader registers as they stand at the call with index `at`, 4 floats
  // each: the vertex shader's, or with `upload` "dev_SetPixelShaderConstantF" the pixel
  // shader's.
  static std::vector<float> RegistersAt(std::size_t at, int count,
                                        std::string_view upload = "dev_SetVertexShaderConstantF") {
    std::vector<float> registers(4 * static_cast<std::size_t>(count), 0.0f);
    const auto& all = dx9::trace::Calls();
    for (std::size_t k = 0; k < at && k < all.size(); ++k) {
      if (all[k].name != upload) continue;
      const auto first = static_cast<std::size_t>(4 * all[k].args[1]);
      for (std::size_t i = 0; i < all[k].floats.size() && first + i < registers.size(); ++i)
        registers[first + i] = all[k].floats[i];
    }
    return registers;
  }
  // The items' surfaces hide what is behind them and are hidden by what is in front: depth
  // tested and written, no blending, counter-clockwise faces culled.
  static void ExpectOpaqueDepthTested(std::size_t at) {
    EXPECT_EQ(StateAt(at, dx9::D3DRS_ZENABLE), 1);
    EXPECT_EQ(StateAt(at, dx9::D3DRS_ZWRITEENABLE), 1);
    EXPECT_EQ(StateAt(at, dx9::D3DRS_ALPHABLENDENABLE), 0);
    EXPECT_EQ(StateAt(at, dx9::D3DRS_CULLMODE), dx9::D3DCULL_CCW);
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
  // What is drawn next meets the same states as after a collection with items.
  ExpectOpaqueDepthTested(dx9::trace::Calls().size());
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
  const auto draws = At(mark, "dev_DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 2u);
  for (std::size_t d : draws) ExpectOpaqueDepthTested(d);
  const float c1 = std::cos(1.0f), s1 = std::sin(1.0f);
  const std::vector<float> f = RegistersAt(draws[0], 16);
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
  // The second item stands where it was put.
  EXPECT_NEAR(Row(RegistersAt(draws[1], 16), 4, 0, 0, 0), -4, 1e-4);
  EXPECT_NEAR(Row(RegistersAt(draws[1], 16), 6, 0, 0, 0), 3, 1e-4);
  // Each item's own picture on stage 0 (none for the missing one), the model's shaders.
  const auto& all = dx9::trace::Calls();
  EXPECT_EQ(all[draws[0]].bound.textures[0], items.Textures[0]->Ptr());
  EXPECT_EQ(all[draws[1]].bound.textures[0], 0u);
  for (std::size_t d : draws) {
    EXPECT_EQ(all[d].bound.vertexShader, items.VertexShader->Ptr());
    EXPECT_EQ(all[d].bound.pixelShader, items.PixelShader->Ptr());
    EXPECT_EQ(all[d].bound.declaration, items.Declaration->Ptr());
    EXPECT_EQ(all[d].bound.stream0, items.Models[0]->VertexBuffer->Ptr());
  }

  // Into the shadow map: each item once, the collection's model and declaration under the
  // shadow pass's shaders, placed by its own world and the light's view and projection.
  const std::size_t shade = dx9::trace::Calls().size();
  items.DrawShade();
  const auto shades = At(shade, "dev_DrawIndexedPrimitive");
  ASSERT_EQ(shades.size(), 2u);
  const dx9::Vec3 placed[] = {{10, 2, 20}, {-4, 0, 3}};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const dx9::trace::Bindings& bound = dx9::trace::Calls()[shades[k]].bound;
    EXPECT_EQ(bound.declaration, items.Declaration->Ptr());
    EXPECT_EQ(bound.stream0, items.Models[0]->VertexBuffer->Ptr());
    EXPECT_EQ(bound.indices, items.Models[0]->IndexBuffer->Ptr());
    const std::vector<float> light = RegistersAt(shades[k], 4);
    EXPECT_NEAR(Row(light, 0, 0, 0, 0), 0.5f * placed[k].x, 1e-5);
    EXPECT_NEAR(Row(light, 1, 0, 0, 0), 0.5f * placed[k].y, 1e-5);
    EXPECT_NEAR(Row(light, 2, 0, 0, 0), 0.5f * placed[k].z, 1e-5);
  }
}

TEST_F(Drawing, ItemsFreeReleasesEverything) {
  items.Init();
  items.Add(world::MapPoint{0, 0, 0, 1, 0}, "medkit.mesh", "icon0.jpg", "a");
  items.Free();
  // Only the Direct3D object and the device are left.
  EXPECT_THAT(dx9::trace::Unreleased(),
              ElementsAre(::testing::StartsWith("Direct3D "), ::testing::StartsWith("device ")));
}

TEST_F(Drawing, ButtonsDrawWithGlowAndFreeEverythingOnce) {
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
  buttons.Buttons[0].glow = {0, 0, 0.5f, 0};  // blinking
  buttons.Buttons[1].glow = {0.6f, 0, 0, 0};  // flashing
  const std::size_t draw = dx9::trace::Calls().size();
  buttons.Draw();
  const auto draws = At(draw, "dev_DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 2u);
  // Each plate with its own glow in c3 of the pixel shader.
  const auto glow = [&](std::size_t k) {
    const std::vector<float> c = RegistersAt(draws[k], 4, "dev_SetPixelShaderConstantF");
    return std::vector<float>(c.begin() + 12, c.end());
  };
  EXPECT_THAT(glow(0), ElementsAre(0, 0, 0.5f, 0));
  EXPECT_THAT(glow(1), ElementsAre(0.6f, 0, 0, 0));
  // The plate's centre on the wall.
  EXPECT_NEAR(Row(RegistersAt(draws[0], 16), 4, 0, 0, 0), 0, 1e-5);
  EXPECT_NEAR(Row(RegistersAt(draws[0], 16), 5, 0, 0, 0), 1, 1e-5);
  EXPECT_EQ(dx9::trace::Calls()[draws[0]].bound.pixelShader, buttons.PixelShader->Ptr());

  buttons.Free();
  // Nothing the buttons made is left: only the Direct3D object and the device.
  EXPECT_THAT(dx9::trace::Unreleased(),
              ElementsAre(::testing::StartsWith("Direct3D "), ::testing::StartsWith("device ")));
  const std::size_t again = dx9::trace::Calls().size();
  buttons.Free();
  EXPECT_TRUE(Since(again).empty());
}

}  // namespace
