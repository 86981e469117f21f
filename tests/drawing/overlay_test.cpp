// Sprites, the console's message and the head-up display, and the particle pools, on the trace
// back end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/shared_routines.h"
#include "core/shared_state.h"
#include "dx9_vb/trace.h"
#include "entities/clsBlast.h"
#include "entities/clsCloud.h"
#include "entities/clsConsole.h"
#include "entities/clsSprite.h"
#include "render/device_setup.h"
#include "support/console_lines.h"
#include "support/trace_graphics.h"

namespace {

using ::testing::ElementsAre;

class Overlay : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    core::ScreenWidth = 800;
    core::ScreenHeight = 600;
    core::WorldActive = false;
    render::CreateGraphicsDevice(0);
  }
  void TearDown() override {
    render::ReleaseGraphics();
    TraceGraphicsTest::TearDown();
  }
  size_t Mark() const { return dx9::trace::Calls().size(); }
  static std::vector<dx9::trace::Call> Since(size_t mark, const std::string& name) {
    std::vector<dx9::trace::Call> out;
    for (size_t i = mark; i < dx9::trace::Calls().size(); ++i)
      if (dx9::trace::Calls()[i].name == name) out.push_back(dx9::trace::Calls()[i]);
    return out;
  }
};

TEST_F(Overlay, SpriteBindsStageOneAndHandsOverTwiceTheOpacity) {
  entities::clsSprite sprite;
  sprite.Init();
  auto texture =
      render::Device->CreateTexture(4, 4, 1, 0, dx9::D3DFMT_A8R8G8B8, dx9::D3DPOOL_MANAGED);
  size_t mark = Mark();
  sprite.Draw(texture, 400, 300, 64, 64, 0.25f);
  auto constants = Since(mark, "dev_SetPixelShaderConstantF");
  ASSERT_EQ(constants.size(), 1u);
  EXPECT_THAT(constants[0].floats, ElementsAre(0, 0, 0, 0.5f));
  auto textures = Since(mark, "dev_SetTexture");
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0].args[1], 1);  // stage 1; stage 0 keeps its binding
  auto draws = Since(mark, "dev_DrawPrimitiveUp");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].bound.textures[1], texture->Ptr());
  // A missing texture binds nothing and still draws.
  mark = Mark();
  sprite.Draw(nullptr, 10, 10, 4, 4, 0);
  EXPECT_TRUE(Since(mark, "dev_SetTexture").empty());
  EXPECT_EQ(Since(mark, "dev_DrawPrimitiveUp").size(), 1u);
  texture = nullptr;
  sprite.Free();
}

TEST_F(Overlay, MessageShowsWhiteOnADarkBackingFor4SecondsBeneathTheCrosshair) {
  entities::clsSprite sprite;
  sprite.Init();
  entities::clsConsole console;
  console.Sprite = &sprite;
  console.Init();
  console.Print("No application opens notes.txt");
  EXPECT_EQ(console.MessageTimer(), 800);
  constexpr int W = entities::clsConsole::kMessageWidth, H = entities::clsConsole::kMessageHeight;
  const auto& px = console.MessagePixels();
  // White letters over the backing, which ends a margin after the last letter: the whole text
  // fits (its last letters lie past 200 pixels), and the rest of the picture stays clear.
  int white = 0, lastWhite = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if ((px[y * W + x] >> 24) > 200 && (px[y * W + x] & 0xFF) > 200) {
        ++white;
        lastWhite = std::max(lastWhite, x);
      }
  EXPECT_GT(white, 60);
  EXPECT_GT(lastWhite, 200) << "the message is cut";
  EXPECT_EQ(px[1], 0xB2000000u) << "the backing: black, 70 % opaque";
  EXPECT_EQ(px[21 * W + lastWhite + 2], 0xB2000000u);
  EXPECT_EQ(px[W - 1] >> 24, 0u) << "clear past the backing";
  EXPECT_EQ(px[0] >> 24, 0u) << "the first column stays clear";
  EXPECT_EQ(px[(H - 1) * W + 1] >> 24, 0u) << "clear below the backing of one line";
  EXPECT_EQ(testsupport::ConsoleTextLines(px), 1);

  // The message at its own size and full opacity, then the crosshair (twice the opacity).
  size_t mark = Mark();
  console.Draw();
  std::vector<float> opacities;
  for (const auto& c : Since(mark, "dev_SetPixelShaderConstantF")) opacities.push_back(c.floats[3]);
  EXPECT_THAT(opacities, ElementsAre(2.0f, 2.0f, 1.0f, 2.0f));
  // Fading in the last second: half-way through it, half the opacity.
  for (int i = 0; i < 700; ++i) console.Update();
  mark = Mark();
  console.Draw();
  opacities.clear();
  for (const auto& c : Since(mark, "dev_SetPixelShaderConstantF")) opacities.push_back(c.floats[3]);
  EXPECT_THAT(opacities, ElementsAre(2.0f, 2.0f, 0.5f, 2.0f));
  for (int i = 0; i < 99; ++i) console.Update();
  EXPECT_EQ(console.MessageTimer(), 1);
  console.Print("Untrusted launcher: Run");  // restarts the time
  EXPECT_EQ(console.MessageTimer(), 800);
  for (int i = 0; i < 801; ++i) console.Update();
  EXPECT_EQ(console.MessageTimer(), 0);
  mark = Mark();
  console.Draw();
  EXPECT_EQ(Since(mark, "dev_DrawPrimitiveUp").size(), 3u) << "panels and crosshair only";
  console.Free();
  sprite.Free();
}

TEST_F(Overlay, LongMessagesWrapToASecondLineAndLongerOnesLoseTheirMiddle) {
  entities::clsConsole console;
  console.Init();
  // What a message shows: its lines, and whether any letter reaches the picture's right edge
  // (where the backing must end a margin after the text).
  struct Shown {
    std::vector<std::uint32_t> pixels;
    int lines;
    bool clipped;
  };
  auto show = [&](const std::string& text) {
    console.Print(text);
    const auto& px = console.MessagePixels();
    constexpr int W = entities::clsConsole::kMessageWidth;
    bool clipped = false;
    for (std::size_t y = 0; y < px.size() / W; ++y)
      for (int x = W - 8; x < W; ++x) clipped = clipped || (px[y * W + x] & 0xFF) > 100;
    return Shown{px, testsupport::ConsoleTextLines(px), clipped};
  };
  auto words = [](int n, const std::string& first, const std::string& middle,
                  const std::string& last) {
    std::string text = first;
    for (int i = 1; i + 1 < n; ++i)
      text += " " + (i == n / 2 ? middle : "word" + std::to_string(i));
    return text + " " + last;
  };
  // About 90 characters: two lines, the last word on the second.
  const Shown two = show(words(13, "Begin", "mid", "Ending"));
  EXPECT_EQ(two.lines, 2);
  EXPECT_FALSE(two.clipped);
  EXPECT_NE(show(words(13, "Begin", "mid", "Finish")).pixels, two.pixels) << "the end is lost";
  // About 400 characters: two lines still; the beginning and the end show, the middle goes.
  const Shown longer = show(words(60, "Begin", "mid", "Ending"));
  EXPECT_EQ(longer.lines, 2);
  EXPECT_FALSE(longer.clipped);
  EXPECT_NE(show(words(60, "Start", "mid", "Ending")).pixels, longer.pixels);
  EXPECT_NE(show(words(60, "Begin", "mid", "Finish")).pixels, longer.pixels) << "the end is lost";
  EXPECT_EQ(show(words(60, "Begin", "MID", "Ending")).pixels, longer.pixels)
      << "the middle was meant to be left out";
  // Two lines of their own: a first line too long for one loses its middle, not the second.
  const std::string name = words(20, "Viewer", "mid", "2026");
  const Shown own = show("Untrusted launcher: " + name + "\nTrust it: Allow Launching");
  EXPECT_EQ(own.lines, 2);
  EXPECT_FALSE(own.clipped);
  EXPECT_NE(show("Untrusted launcher: " + words(20, "Viewer", "mid", "2027") +
                 "\nTrust it: Allow Launching")
                .pixels,
            own.pixels)
      << "the name's end is lost";
  console.Free();
}

TEST_F(Overlay, FullBlastPoolGivesWayAndBlastsFadeOutIn12Steps) {
  core::ResetRandomSeed();
  entities::clsBlast blasts;
  blasts.Init();
  for (int i = 0; i < 256; ++i) blasts.Spawn({float(i), 0, 0}, {0, 1, 0}, 0.05f);
  EXPECT_EQ(blasts.Count(), 256);
  blasts.Spawn({1000, 0, 0}, {0, 0, 0}, 0);
  EXPECT_EQ(blasts.Count(), 256);
  EXPECT_EQ(blasts.Corner(0, 0).position.x, 255) << "the last blast filled place 0";
  EXPECT_EQ(blasts.Corner(255, 3).position.x, 1000) << "the new one is last";
  const auto& c = blasts.Corner(255, 0).corner;
  EXPECT_FLOAT_EQ(c.z, 0.2f);
  EXPECT_FLOAT_EQ(c.w, 2.0f);
  blasts.Update();
  EXPECT_FLOAT_EQ(blasts.Corner(1, 2).corner.z, 0.25f);
  EXPECT_FLOAT_EQ(blasts.Corner(1, 2).corner.w, 1.92f);
  EXPECT_FLOAT_EQ(blasts.Corner(1, 2).position.y, 1.0f);
  for (int i = 0; i < 10; ++i) blasts.Update();
  EXPECT_EQ(blasts.Count(), 256);
  blasts.Update();
  EXPECT_EQ(blasts.Count(), 0);

  size_t mark = Mark();
  blasts.Draw();
  EXPECT_TRUE(Since(mark, "dev_DrawIndexedPrimitiveUp").empty()) << "nothing alive draws nothing";
  EXPECT_EQ(Since(mark, "dev_SetVertexShaderConstantF")[0].args[2], 4);
  blasts.Free();
}

TEST_F(Overlay, DustIsASmallCloudOfPuffsAroundItsPointDriftingOutwards) {
  entities::clsCloud clouds;
  clouds.Init();
  const dx9::Vec3 at{10, 2, -5};
  clouds.Dust(at);
  ASSERT_EQ(clouds.Count(), entities::clsCloud::kDustPuffs);
  ASSERT_GE(clouds.Count(), 4);
  std::vector<float> before;
  for (int i = 0; i < clouds.Count(); ++i) {
    const dx9::Vec3 p = clouds.Corner(i, 0).position;
    before.push_back(std::hypot(p.x - at.x, p.z - at.z));
    EXPECT_LT(before.back(), 0.5f) << i;
    EXPECT_GE(p.y, at.y) << i;
    EXPECT_LT(p.y, at.y + 0.5f) << i;
  }
  for (int i = 0; i < 100; ++i) clouds.Update();
  for (int i = 0; i < clouds.Count(); ++i) {
    const dx9::Vec3 p = clouds.Corner(i, 0).position;
    EXPECT_GT(std::hypot(p.x - at.x, p.z - at.z), before[i]) << i;
  }
  clouds.Free();
}

TEST_F(Overlay, CloudsGrowFadeForTwoSecondsAndDrawWithTheShadowMap) {
  entities::clsCloud clouds;
  clouds.Init();
  clouds.Spawn({1, 2, 3}, {0.01f, 0, 0});
  clouds.Spawn({4, 5, 6}, {0, 0, 0});
  for (int i = 0; i < 399; ++i) clouds.Update();
  ASSERT_EQ(clouds.Count(), 2);
  EXPECT_NEAR(clouds.Corner(0, 0).corner.z, 0.2f + 399 * 0.01f, 1e-3);
  EXPECT_NEAR(clouds.Corner(0, 0).corner.w, 1.0f - 399 * 0.0025f, 1e-4);
  size_t mark = Mark();
  clouds.Draw();
  auto draws = Since(mark, "dev_DrawIndexedPrimitiveUp");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Since(mark, "dev_SetVertexShaderConstantF")[0].args[2], 16);
  auto blend = Since(mark, "dev_SetRenderState");
  EXPECT_EQ(blend.back().args[1], dx9::D3DRS_ZWRITEENABLE);
  EXPECT_EQ(blend.back().args[2], 1) << "depth writes are on again for what follows";
  clouds.Update();
  EXPECT_EQ(clouds.Count(), 0);
  clouds.Free();
}

}  // namespace
