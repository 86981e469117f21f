// Pixel tests of the GL back end: what Direct3D 9 would show for clears, triangles, culling,
// depth, blending, render targets, texture orientation, the Up draws and buffer draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace gltest {
namespace {

using Pixels = std::vector<std::uint32_t>;

// Clip-space corners.
constexpr float L = -1, R = 1, T = 1, B = -1;

TEST_P(GlDeviceTest, ClearFillsTheBackBuffer) {
  dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
  Pixels p = BackBuffer();
  EXPECT_EQ(Pixel(p, 0, 0), 0xFF336699u);
  EXPECT_EQ(Pixel(p, kWidth - 1, kHeight - 1), 0xFF336699u);
}

TEST_P(GlDeviceTest, ATriangleInTheUpperLeftCornerShowsThereInItsColour) {
  UsePositions();
  UseFlatColor(1.0f, 0.5f, 0.0f);
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
  DrawUp(dx9::D3DPT_TRIANGLELIST, 1, {L, T, 0.5f, 0, T, 0.5f, L, 0, 0.5f});
  Pixels p = BackBuffer();
  EXPECT_TRUE(Near(Pixel(p, 2, 2), 0xFFFF8000u)) << Hex(Pixel(p, 2, 2));
  EXPECT_EQ(Pixel(p, kWidth - 3, kHeight - 3), 0xFF000000u);  // lower right stays black
  EXPECT_EQ(Pixel(p, 2, kHeight - 3), 0xFF000000u);           // lower left too
}

TEST_P(GlDeviceTest, CullModesRemoveTheWindingTheyName) {
  UsePositions();
  UseFlatColor(1, 1, 1);
  // On the screen (y down): top-left, top-right, bottom-left is clockwise.
  const std::vector<float> clockwise = {L, T, 0.5f, R, T, 0.5f, L, B, 0.5f};
  const std::vector<float> counterClockwise = {L, T, 0.5f, L, B, 0.5f, R, T, 0.5f};
  struct Case {
    std::uint32_t cull;
    bool clockwiseShown, counterClockwiseShown;
  };
  const Case cases[] = {{dx9::D3DCULL_NONE, true, true},
                        {dx9::D3DCULL_CW, false, true},
                        {dx9::D3DCULL_CCW, true, false}};
  for (const Case& c : cases) {
    for (bool cw : {true, false}) {
      dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
      dx9::dev_SetRenderState(dev_, dx9::D3DRS_CULLMODE, c.cull);
      DrawUp(dx9::D3DPT_TRIANGLELIST, 1, cw ? clockwise : counterClockwise);
      bool shown = Pixel(BackBuffer(), 2, 2) == 0xFFFFFFFFu;
      EXPECT_EQ(shown, cw ? c.clockwiseShown : c.counterClockwiseShown)
          << "cull " << c.cull << (cw ? " clockwise" : " counter-clockwise");
    }
  }
}

TEST_P(GlDeviceTest, DepthRunsFromZeroToOne) {
  UsePositions();
  UseFlatColor(0, 1, 0);
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZFUNC, dx9::D3DCMP_LESS);
  struct Case {
    float z;
    bool shown;
  };
  // Direct3D clips below 0 and above 1; a depth of 0.5 passes LESS against a cleared 1.0.
  for (Case c : {Case{-0.25f, false}, Case{0.5f, true}, Case{0.999f, true}, Case{1.5f, false}}) {
    dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, {L, T, c.z, R, T, c.z, L, B, c.z, R, B, c.z});
    EXPECT_EQ(Pixel(BackBuffer(), kWidth / 2, kHeight / 2) == 0xFF00FF00u, c.shown) << "z " << c.z;
  }
  // A nearer surface hides a farther one drawn after it.
  dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, {L, T, 0.3f, R, T, 0.3f, L, B, 0.3f, R, B, 0.3f});
  UseFlatColor(1, 0, 0);
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, {L, T, 0.6f, R, T, 0.6f, L, B, 0.6f, R, B, 0.6f});
  EXPECT_EQ(Pixel(BackBuffer(), 5, 5), 0xFF00FF00u);
}

TEST_P(GlDeviceTest, ADepthPrepassThenAnEqualPassLeavesNoPixelOut) {
  UsePositions();
  // A slanted surface, so that depth differs across the screen, drawn by two shader pairs.
  const std::vector<float> slope = {L, T, 0.1f, R, T, 0.5f, L, B, 0.4f, R, B, 0.9f};
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZFUNC, dx9::D3DCMP_LESS);
  UseFlatColor(1, 0, 0);
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, slope);
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZFUNC, dx9::D3DCMP_EQUAL);
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZWRITEENABLE, 0);
  dx9::dev_SetVertexShader(
      dev_,
      VertexShader(
          "void main() {\n  vec4 p = vec4(POSITION.xyz, 1.0);\n"
          "  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));\n}\n"));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  dx9::dev_SetVertexShaderConstantF(dev_, 0, identity, 4);
  const float green[4] = {0, 1, 0, 1};
  dx9::dev_SetPixelShaderConstantF(dev_, 0, green, 1);
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, slope);
  Pixels p = BackBuffer();
  int red = 0;
  for (std::uint32_t c : p) red += c != 0xFF00FF00u;
  EXPECT_EQ(red, 0);
}

TEST_P(GlDeviceTest, BlendPairsOfTheWorld) {
  UsePositions();
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZENABLE, 0);
  struct Case {
    const char* what;
    std::uint32_t src, dst;
    float r, g, b, a;
    std::uint32_t expected;  // over a cleared 0xFF804020, alpha included
  };
  const Case cases[] = {
      // sky: src * src + dst
      {"SRCCOLOR, ONE", dx9::D3DBLEND_SRCCOLOR, dx9::D3DBLEND_ONE, 0.5f, 0.5f, 0.5f, 1, 0xFFC08060},
      // blasts: src + dst * (1 - src)
      {"ONE, INVSRCCOLOR", dx9::D3DBLEND_ONE, dx9::D3DBLEND_INVSRCCOLOR, 0.5f, 0.0f, 1.0f, 1,
       0xFFC040FF},
      // a source factor of zero: dst * (1 - src), alpha 1 * (1 - 1)
      {"ZERO, INVSRCCOLOR", dx9::D3DBLEND_ZERO, dx9::D3DBLEND_INVSRCCOLOR, 0.5f, 0.0f, 1.0f, 1,
       0x00404000},
      // sprites, clouds: src * a + dst * (1 - a)
      {"SRCALPHA, INVSRCALPHA", dx9::D3DBLEND_SRCALPHA, dx9::D3DBLEND_INVSRCALPHA, 1.0f, 1.0f, 1.0f,
       0.25f, 0xCFA07058},
  };
  for (const Case& c : cases) {
    dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET, 0xFF804020u, 1.0f, 0);
    UseFlatColor(c.r, c.g, c.b, c.a);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ALPHABLENDENABLE, 1);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_SRCBLEND, c.src);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_DESTBLEND, c.dst);
    DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, {L, T, 0.5f, R, T, 0.5f, L, B, 0.5f, R, B, 0.5f});
    std::uint32_t got = Pixel(BackBuffer(), 10, 10);
    EXPECT_TRUE(Near(got, c.expected)) << c.what << ": " << Hex(got);
  }
}

TEST_P(GlDeviceTest, AnR32FTargetClearedToOneReadsBackWhatWasDrawn) {
  dx9::Handle shadow = 0, level0 = 0, depth = 0, back = 0, backDepth = 0;
  dx9::dev_CreateTexture(dev_, 32, 16, 1, dx9::D3DUSAGE_RENDERTARGET, dx9::D3DFMT_R32F,
                         dx9::D3DPOOL_DEFAULT, &shadow);
  ASSERT_NE(shadow, 0u) << dx9::LastError();
  Keep(shadow, dx9::tex_Release);
  dx9::tex_GetSurfaceLevel(shadow, 0, &level0);
  Keep(level0, dx9::surf_Release);
  dx9::dev_CreateDepthStencilSurface(dev_, 32, 16, dx9::D3DFMT_D24X8, 0, 0, 0, &depth);
  Keep(depth, dx9::surf_Release);
  dx9::dev_GetRenderTarget(dev_, 0, &back);
  Keep(back, dx9::surf_Release);
  dx9::dev_GetDepthStencilSurface(dev_, &backDepth);
  Keep(backDepth, dx9::surf_Release);

  dx9::dev_SetRenderTarget(dev_, 0, level0);
  dx9::dev_SetDepthStencilSurface(dev_, depth);
  dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0x00FFFFFFu, 1.0f, 0);
  UsePositions();
  dx9::dev_SetVertexShader(dev_, VertexShader("out float d;\nvoid main() { gl_Position = "
                                              "vec4(POSITION.xyz, 1.0); d = POSITION.z; }\n"));
  dx9::dev_SetPixelShader(
      dev_, PixelShader("in float d;\nvoid main() { oC0 = vec4(d, 0.0, 0.0, 1.0); }\n"));
  // The left half at depth 0.25.
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, {L, T, 0.25f, 0, T, 0.25f, L, B, 0.25f, 0, B, 0.25f});
  dx9::SurfacePixels pixels;
  ASSERT_TRUE(dx9::surf_ReadPixels(level0, &pixels));
  ASSERT_EQ(pixels.r.size(), 32u * 16u);
  EXPECT_FLOAT_EQ(pixels.r[5 * 32 + 3], 0.25f);
  EXPECT_FLOAT_EQ(pixels.r[5 * 32 + 28], 1.0f);
  dx9::dev_SetRenderTarget(dev_, 0, back);
  dx9::dev_SetDepthStencilSurface(dev_, backDepth);

  // Sampled in the main pass it reads (r, 1, 1, 1), as Direct3D gives an R32F texture.
  UsePositionsAndUv();
  UseTexture();
  dx9::dev_SetTexture(dev_, 0, shadow);
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2,
         {L, T, 0.5f, 0, 0, R, T, 0.5f, 1, 0, L, B, 0.5f, 0, 1, R, B, 0.5f, 1, 1}, 20);
  Pixels p = BackBuffer();
  EXPECT_TRUE(Near(Pixel(p, 4, 10), 0xFF40FFFFu)) << Hex(Pixel(p, 4, 10));
  EXPECT_EQ(Pixel(p, 60, 10), 0xFFFFFFFFu);
  dx9::dev_SetTexture(dev_, 0, 0);
}

TEST_P(GlDeviceTest, ADepthTextureDrawnThroughAMemorylessTargetSamplesAsItsDepth) {
  dx9::Handle map = 0, mapLevel = 0, none = 0, noneLevel = 0, back = 0, backDepth = 0;
  dx9::dev_CreateTexture(dev_, 32, 16, 1, dx9::D3DUSAGE_DEPTHSTENCIL, dx9::D3DFMT_DF16,
                         dx9::D3DPOOL_DEFAULT, &map);
  ASSERT_NE(map, 0u) << dx9::LastError();
  Keep(map, dx9::tex_Release);
  dx9::tex_GetSurfaceLevel(map, 0, &mapLevel);
  Keep(mapLevel, dx9::surf_Release);
  dx9::dev_CreateTexture(dev_, 32, 16, 1, dx9::D3DUSAGE_RENDERTARGET, dx9::D3DFMT_NULL,
                         dx9::D3DPOOL_DEFAULT, &none);
  ASSERT_NE(none, 0u) << dx9::LastError();
  Keep(none, dx9::tex_Release);
  dx9::tex_GetSurfaceLevel(none, 0, &noneLevel);
  Keep(noneLevel, dx9::surf_Release);
  dx9::dev_GetRenderTarget(dev_, 0, &back);
  Keep(back, dx9::surf_Release);
  dx9::dev_GetDepthStencilSurface(dev_, &backDepth);
  Keep(backDepth, dx9::surf_Release);

  dx9::dev_SetRenderTarget(dev_, 0, noneLevel);
  dx9::dev_SetDepthStencilSurface(dev_, mapLevel);
  dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0x00FFFFFFu, 1.0f, 0);
  UsePositions();
  UseFlatColor(1, 0, 0, 1);
  // The left half at depth 0.25, the right half at 0.75.
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, {L, T, 0.25f, 0, T, 0.25f, L, B, 0.25f, 0, B, 0.25f});
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, {0, T, 0.75f, R, T, 0.75f, 0, B, 0.75f, R, B, 0.75f});
  dx9::SurfacePixels pixels;
  EXPECT_FALSE(dx9::surf_ReadPixels(noneLevel, &pixels)) << "no memory, nothing to read";
  EXPECT_FALSE(dx9::surf_ReadPixels(mapLevel, &pixels)) << "depth reads back nothing";
  dx9::dev_SetRenderTarget(dev_, 0, back);
  dx9::dev_SetDepthStencilSurface(dev_, backDepth);
  EXPECT_EQ(Pixel(BackBuffer(), 4, 10), 0xFF000000u) << "the pass drew into no colour";

  // Sampled in the main pass it reads its depth in every channel.
  UsePositionsAndUv();
  UseTexture();
  dx9::dev_SetTexture(dev_, 0, map);
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2,
         {L, T, 0.5f, 0, 0, R, T, 0.5f, 1, 0, L, B, 0.5f, 0, 1, R, B, 0.5f, 1, 1}, 20);
  Pixels p = BackBuffer();
  EXPECT_TRUE(Near(Pixel(p, 4, 10), 0x40404040u)) << Hex(Pixel(p, 4, 10));
  EXPECT_TRUE(Near(Pixel(p, 60, 10), 0xBFBFBFBFu)) << Hex(Pixel(p, 60, 10));
  dx9::dev_SetTexture(dev_, 0, 0);
}

TEST_P(GlDeviceTest, TheTopLeftTexelShowsAtTheTopLeft) {
  dx9::Handle tex = 0, level = 0;
  dx9::dev_CreateTexture(dev_, 2, 2, 1, 0, dx9::D3DFMT_A8R8G8B8, dx9::D3DPOOL_MANAGED, &tex);
  Keep(tex, dx9::tex_Release);
  dx9::tex_GetSurfaceLevel(tex, 0, &level);
  Keep(level, dx9::surf_Release);
  const std::uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  ASSERT_EQ(dx9::surf_SetData(level, nullptr, texels, sizeof texels), 1);
  UsePositionsAndUv();
  UseTexture();
  dx9::dev_SetTexture(dev_, 0, tex);
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2,
         {L, T, 0.5f, 0, 0, R, T, 0.5f, 1, 0, L, B, 0.5f, 0, 1, R, B, 0.5f, 1, 1}, 20);
  Pixels p = BackBuffer();
  EXPECT_EQ(Pixel(p, 1, 1), 0xFFFF0000u);                     // texel (0, 0)
  EXPECT_EQ(Pixel(p, kWidth - 2, 1), 0xFF00FF00u);            // texel (1, 0)
  EXPECT_EQ(Pixel(p, 1, kHeight - 2), 0xFF0000FFu);           // texel (0, 1)
  EXPECT_EQ(Pixel(p, kWidth - 2, kHeight - 2), 0xFFFFFFFFu);  // texel (1, 1)
  dx9::dev_SetTexture(dev_, 0, 0);
}

TEST_P(GlDeviceTest, UpStripAndIndexedUpDrawTheirHalves) {
  UsePositions();
  UseFlatColor(1, 0, 0);
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
  DrawUp(dx9::D3DPT_TRIANGLESTRIP, 2, {L, T, 0.5f, 0, T, 0.5f, L, B, 0.5f, 0, B, 0.5f});
  UseFlatColor(0, 0, 1);
  const float right[] = {9, 9, 9, 0, T, 0.5f, R, T, 0.5f, 0, B, 0.5f, R, B, 0.5f};
  const std::uint16_t indices[] = {1, 2, 3, 3, 2, 4};
  dx9::dev_DrawIndexedPrimitiveUp(dev_, dx9::D3DPT_TRIANGLELIST, 1, 4, 2, indices,
                                  dx9::D3DFMT_INDEX16, right, 12);
  Pixels p = BackBuffer();
  EXPECT_EQ(Pixel(p, 5, 24), 0xFFFF0000u);
  EXPECT_EQ(Pixel(p, 58, 24), 0xFF0000FFu);
}

TEST_P(GlDeviceTest, BufferDrawsFanAndIndexedWithBaseVertex) {
  UsePositions();
  UseFlatColor(0, 1, 1);
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
  // Two vertices of padding, then a fan over the top half.
  const float vertices[] = {0, 0, 0, 0, 0, 0, L, T, 0.5f, R, T, 0.5f, R, 0, 0.5f, L, 0, 0.5f};
  dx9::Handle vb = 0, ib = 0;
  dx9::dev_CreateVertexBuffer(dev_, sizeof vertices, 0, dx9::D3DFVF_XYZ, dx9::D3DPOOL_MANAGED, &vb);
  Keep(vb, dx9::vb_Release);
  ASSERT_NE(dx9::vb_SetData(vb, 0, sizeof vertices, vertices, 0), 0);
  dx9::dev_SetStreamSource(dev_, 0, vb, 0, 12);
  dx9::dev_DrawPrimitive(dev_, dx9::D3DPT_TRIANGLEFAN, 2, 2);
  Pixels p = BackBuffer();
  EXPECT_EQ(Pixel(p, 32, 5), 0xFF00FFFFu);
  EXPECT_EQ(Pixel(p, 32, 40), 0xFF000000u);

  dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  dx9::dev_CreateIndexBuffer(dev_, sizeof indices, 0, dx9::D3DFMT_INDEX16, dx9::D3DPOOL_MANAGED,
                             &ib);
  Keep(ib, dx9::ib_Release);
  ASSERT_NE(dx9::ib_SetData(ib, 0, sizeof indices, indices, 0), 0);
  dx9::dev_SetIndices(dev_, ib);
  dx9::dev_DrawIndexedPrimitive(dev_, dx9::D3DPT_TRIANGLELIST, 2, 0, 4, 0, 2);
  p = BackBuffer();
  EXPECT_EQ(Pixel(p, 32, 5), 0xFF00FFFFu);
  EXPECT_EQ(Pixel(p, 32, 40), 0xFF000000u);
}

TEST_P(GlDeviceTest, AShaderThatDoesNotCompileIsRefusedWithItsLog) {
  const std::string text = "void main() {\n  oC0 = vec4(notDeclared);\n}\n";
  dx9::Handle ps = 0;
  dx9::dev_CreatePixelShader(dev_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                             &ps);
  EXPECT_EQ(ps, 0u);
  EXPECT_THAT(dx9::LastError(), testing::HasSubstr("notDeclared"));
  EXPECT_THAT(dx9::LastError(), testing::HasSubstr("0:2"));  // the file's own line
}

}  // namespace
}  // namespace gltest
