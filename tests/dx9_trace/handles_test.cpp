// The handle rules of dx9_vb on the trace back end: reference counts, kinds, level surfaces,
// resets with default-pool resources, simulated device loss, and the record of calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dx9_vb/dx9_vb.h"
#include "dx9_vb/trace.h"
#include "support/trace_graphics.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class Handles : public testsupport::TraceGraphicsTest {};

dx9::Handle Texture(dx9::Handle dev, std::uint32_t pool = dx9::D3DPOOL_MANAGED,
                    std::uint32_t usage = 0, std::uint32_t format = dx9::D3DFMT_A8R8G8B8) {
  dx9::Handle tex = 0;
  dx9::dev_CreateTexture(dev, 64, 32, 0, usage, format, pool, &tex);
  return tex;
}

TEST_F(Handles, MisusedHandlesAreErrorsAndDoNothing) {
  dx9::Handle dev = Device();
  dx9::Handle vb = 0;
  dx9::dev_CreateVertexBuffer(dev, 48, 0, 0, dx9::D3DPOOL_MANAGED, &vb);
  ASSERT_NE(vb, 0u);
  struct Case {
    const char* what;
    void (*call)(dx9::Handle dev, dx9::Handle vb);
    const char* error;
  };
  const Case cases[] = {
      {"wrong kind", [](dx9::Handle, dx9::Handle b) { dx9::tex_Release(b); }, "not a texture"},
      {"unknown", [](dx9::Handle d, dx9::Handle) { dx9::dev_SetTexture(d, 0, 9999); },
       "not a live"},
      {"stage 4", [](dx9::Handle d, dx9::Handle) { dx9::dev_SetTexture(d, 4, 0); }, "stage 4"},
      {"constant range",
       [](dx9::Handle d, dx9::Handle) {
         float data[8] = {};
         dx9::dev_SetPixelShaderConstantF(d, 31, data, 2);
       },
       "outside c0..c31"},
      {"overrun",
       [](dx9::Handle, dx9::Handle b) {
         char data[16] = {};
         dx9::vb_SetData(b, 40, 16, data, 0);
       },
       "do not fit"},
  };
  for (const Case& c : cases) {
    dx9::trace::ClearErrors();
    c.call(dev, vb);
    ASSERT_THAT(dx9::trace::Errors(), SizeIs(1)) << c.what;
    EXPECT_THAT(dx9::trace::Errors()[0], HasSubstr(c.error)) << c.what;
  }
  dx9::trace::ClearErrors();
  dx9::vb_Release(vb);
  dx9::vb_Release(vb);
  EXPECT_THAT(dx9::trace::Errors(), ElementsAre(HasSubstr("not a live object")));
  dx9::trace::ClearErrors();
  dx9::vb_Release(0);
  EXPECT_THAT(dx9::trace::Errors(), IsEmpty());
}

TEST_F(Handles, UnreleasedHandlesAreReportedWithTheirOrigin) {
  dx9::Handle dev = Device();
  dx9::Handle tex = Texture(dev);
  EXPECT_THAT(dx9::trace::Unreleased(), ElementsAre(HasSubstr("Direct3D"), HasSubstr("device"),
                                                    HasSubstr("dev_CreateTexture(2, 64, 32")));
  dx9::tex_Release(tex);
}

TEST_F(Handles, ALevelSurfaceKeepsItsTextureAlive) {
  dx9::Handle dev = Device();
  dx9::Handle tex = Texture(dev);
  EXPECT_EQ(dx9::tex_GetLevelCount(tex), 7u);  // 64 x 32 down to 1 x 1
  dx9::Handle level1 = 0, again = 0;
  dx9::tex_GetSurfaceLevel(tex, 1, &level1);
  dx9::tex_GetSurfaceLevel(tex, 1, &again);
  EXPECT_EQ(level1, again);  // one object, two references
  dx9::tex_Release(tex);
  std::uint32_t pixels[32 * 16] = {};
  EXPECT_EQ(dx9::surf_SetData(level1, nullptr, pixels, sizeof pixels), 1);
  dx9::RECT outside{0, 0, 33, 16};
  EXPECT_EQ(dx9::surf_SetData(level1, &outside, pixels, 33 * 16 * 4), 0);
  dx9::trace::ClearErrors();
  dx9::surf_Release(level1);
  EXPECT_THAT(dx9::trace::Unreleased(), SizeIs(3));  // Direct3D, device, the texture
  dx9::surf_Release(again);
  EXPECT_THAT(dx9::trace::Unreleased(), SizeIs(2));
}

TEST_F(Handles, RenderTargetsAreCountedAndReleasedTargetsFallBackToTheBackBuffer) {
  dx9::Handle dev = Device();
  dx9::Handle back = 0, back2 = 0;
  dx9::dev_GetRenderTarget(dev, 0, &back);
  dx9::dev_GetRenderTarget(dev, 0, &back2);
  EXPECT_EQ(back, back2);
  dx9::Handle shadow =
      Texture(dev, dx9::D3DPOOL_DEFAULT, dx9::D3DUSAGE_RENDERTARGET, dx9::D3DFMT_R32F);
  dx9::Handle level0 = 0;
  dx9::tex_GetSurfaceLevel(shadow, 0, &level0);
  dx9::dev_SetRenderTarget(dev, 0, level0);
  dx9::surf_Release(level0);
  dx9::tex_Release(shadow);
  dx9::Handle now = 0;
  dx9::dev_GetRenderTarget(dev, 0, &now);
  EXPECT_EQ(now, back);
  for (dx9::Handle h : {back, back2, now}) dx9::surf_Release(h);
  dx9::surf_Release(back);
  EXPECT_THAT(dx9::trace::Errors(), ElementsAre(HasSubstr("released once too often")));
  dx9::trace::ClearErrors();
}

TEST_F(Handles, DepthTexturesAndMemorylessTargetsServeOnlyAsSuch) {
  dx9::Handle dev = Device();
  struct Case {
    const char* what;
    std::uint32_t usage, format, pool;
    bool made;
  };
  const Case cases[] = {
      {"DF16 depth texture", dx9::D3DUSAGE_DEPTHSTENCIL, dx9::D3DFMT_DF16, dx9::D3DPOOL_DEFAULT,
       true},
      {"DF16 without depth usage", 0, dx9::D3DFMT_DF16, dx9::D3DPOOL_DEFAULT, false},
      {"DF16 managed", dx9::D3DUSAGE_DEPTHSTENCIL, dx9::D3DFMT_DF16, dx9::D3DPOOL_MANAGED, false},
      {"D24X8 texture", dx9::D3DUSAGE_DEPTHSTENCIL, dx9::D3DFMT_D24X8, dx9::D3DPOOL_DEFAULT, false},
      {"colour with depth usage", dx9::D3DUSAGE_DEPTHSTENCIL, dx9::D3DFMT_A8R8G8B8,
       dx9::D3DPOOL_DEFAULT, false},
      {"NULL target", dx9::D3DUSAGE_RENDERTARGET, dx9::D3DFMT_NULL, dx9::D3DPOOL_DEFAULT, true},
      {"NULL as a picture", 0, dx9::D3DFMT_NULL, dx9::D3DPOOL_MANAGED, false},
  };
  for (const Case& c : cases) {
    dx9::Handle tex = Texture(dev, c.pool, c.usage, c.format);
    EXPECT_EQ(tex != 0, c.made) << c.what << ": " << dx9::LastError();
    if (tex == 0) continue;
    EXPECT_EQ(dx9::tex_GetLevelCount(tex), 1u) << c.what << ": one level, whatever was asked";
    dx9::Handle level = 0;
    dx9::tex_GetSurfaceLevel(tex, 0, &level);
    // A depth texture's level is a depth buffer, not a render target; a NULL one the reverse.
    const bool depth = c.format == dx9::D3DFMT_DF16;
    dx9::dev_SetDepthStencilSurface(dev, level);
    dx9::dev_SetRenderTarget(dev, 0, level);
    EXPECT_THAT(dx9::trace::Errors(),
                ElementsAre(HasSubstr(depth ? "not a render target" : "not a depth-stencil")))
        << c.what;
    dx9::trace::ClearErrors();
    dx9::dev_SetDepthStencilSurface(dev, 0);
    dx9::surf_Release(level);
    dx9::tex_Release(tex);
  }
}

TEST_F(Handles, ResetKeepsManagedResourcesAndReportsLiveDefaultPoolOnes) {
  dx9::Handle dev = Device();
  dx9::Handle managed = Texture(dev);
  dx9::Handle target =
      Texture(dev, dx9::D3DPOOL_DEFAULT, dx9::D3DUSAGE_RENDERTARGET, dx9::D3DFMT_R32F);
  dx9::D3DPRESENT_PARAMETERS p = Params();
  dx9::dev_SetRenderState(dev, dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
  EXPECT_EQ(dx9::dev_Reset(dev, &p), dx9::D3D_OK);
  EXPECT_THAT(dx9::trace::Errors(), ElementsAre(HasSubstr("default pool is still alive")));
  dx9::trace::ClearErrors();
  dx9::tex_Release(target);
  EXPECT_EQ(dx9::dev_Reset(dev, &p), dx9::D3D_OK);
  dx9::dev_SetTexture(dev, 0, managed);  // still a live texture
  EXPECT_THAT(dx9::trace::Errors(), IsEmpty());
  dx9::tex_Release(managed);
}

TEST_F(Handles, SimulatedLossReportsLostThenNotResetUntilReset) {
  dx9::Handle dev = Device();
  EXPECT_EQ(dx9::dev_TestCooperativeLevel(dev), dx9::D3D_OK);
  dx9::SimulateDeviceLoss();
  EXPECT_EQ(dx9::dev_TestCooperativeLevel(dev), dx9::D3DERR_DEVICELOST);
  EXPECT_EQ(dx9::dev_TestCooperativeLevel(dev), dx9::D3DERR_DEVICENOTRESET);
  EXPECT_EQ(dx9::dev_TestCooperativeLevel(dev), dx9::D3DERR_DEVICENOTRESET);
  dx9::D3DPRESENT_PARAMETERS p = Params();
  dx9::dev_Reset(dev, &p);
  EXPECT_EQ(dx9::dev_TestCooperativeLevel(dev), dx9::D3D_OK);
}

TEST_F(Handles, DeclarationsAreCheckedElementByElement) {
  dx9::Handle dev = Device();
  using E = dx9::D3DVERTEXELEMENT9;
  const E end{0xFF, 0, dx9::D3DDECLTYPE_UNUSED, 0, 0, 0};
  const E position{0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0};
  struct Case {
    std::vector<E> elements;
    const char* fault;  // nullptr: accepted
  };
  const Case cases[] = {
      {{position, {0, 12, dx9::D3DDECLTYPE_FLOAT2, 0, dx9::D3DDECLUSAGE_TEXCOORD, 7}, end},
       nullptr},
      {{position, {0, 12, dx9::D3DDECLTYPE_FLOAT2, 0, dx9::D3DDECLUSAGE_TEXCOORD, 8}, end},
       "usage 5 index 8"},
      {{position, {0, 12, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITIONT, 0}, end},
       "usage 9"},
      {{position, position, end}, "usage given twice"},
      {{{0, 0, 9, 0, dx9::D3DDECLUSAGE_POSITION, 0}, end}, "type 9"},
      {{{4, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0}, end}, "stream 4"},
      {std::vector<E>(70, E{0, 0, dx9::D3DDECLTYPE_FLOAT1, 0, dx9::D3DDECLUSAGE_COLOR, 0}),
       "usage given twice"},
  };
  for (const Case& c : cases) {
    dx9::Handle decl = 0;
    dx9::dev_CreateVertexDeclaration(dev, c.elements.data(), &decl);
    if (c.fault == nullptr) {
      EXPECT_NE(decl, 0u);
      dx9::decl_Release(decl);
    } else {
      EXPECT_EQ(decl, 0u) << c.fault;
      EXPECT_THAT(dx9::LastError(), HasSubstr(c.fault));
    }
  }
}

TEST_F(Handles, DrawsReadingBeyondTheirBuffersAreRefusedAndUpDrawsUnbindStreamZero) {
  dx9::Handle dev = Device();
  const dx9::D3DVERTEXELEMENT9 elements[] = {
      {0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0},
      {0xFF, 0, dx9::D3DDECLTYPE_UNUSED, 0, 0, 0}};
  dx9::Handle decl = 0, vb = 0, ib = 0, vs = 0, ps = 0;
  dx9::dev_CreateVertexDeclaration(dev, elements, &decl);
  dx9::dev_CreateVertexBuffer(dev, 36, 0, 0, dx9::D3DPOOL_MANAGED, &vb);  // three vertices
  dx9::dev_CreateIndexBuffer(dev, 6, 0, dx9::D3DFMT_INDEX16, dx9::D3DPOOL_MANAGED, &ib);
  const std::uint8_t code[] = "void main() { gl_Position = POSITION; }";
  dx9::dev_CreateVertexShader(dev, code, sizeof code - 1, &vs);
  dx9::dev_CreatePixelShader(dev, code, sizeof code - 1, &ps);
  dx9::dev_SetVertexDeclaration(dev, decl);
  dx9::dev_SetVertexShader(dev, vs);
  dx9::dev_SetPixelShader(dev, ps);
  dx9::dev_SetStreamSource(dev, 0, vb, 0, 12);
  dx9::dev_SetIndices(dev, ib);
  dx9::dev_DrawPrimitive(dev, dx9::D3DPT_TRIANGLELIST, 0, 1);
  EXPECT_THAT(dx9::trace::Errors(), IsEmpty());
  dx9::dev_DrawPrimitive(dev, dx9::D3DPT_TRIANGLESTRIP, 0, 2);
  EXPECT_THAT(dx9::trace::Errors(), ElementsAre(HasSubstr("reads vertex 3 beyond")));
  dx9::trace::ClearErrors();
  const std::uint16_t far[] = {0, 1, 3};
  dx9::ib_SetData(ib, 0, sizeof far, far, 0);
  dx9::dev_DrawIndexedPrimitive(dev, dx9::D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
  EXPECT_THAT(dx9::trace::Errors(), ElementsAre(HasSubstr("reads vertex 3 beyond")));
  dx9::trace::ClearErrors();
  const float vertices[9] = {};
  dx9::dev_DrawPrimitiveUp(dev, dx9::D3DPT_TRIANGLELIST, 1, vertices, 12);
  dx9::dev_DrawPrimitive(dev, dx9::D3DPT_TRIANGLELIST, 0, 1);
  auto draws = dx9::trace::CallsNamed("dev_DrawPrimitive");
  ASSERT_THAT(draws, SizeIs(3));
  EXPECT_EQ(draws[0].bound.stream0, vb);
  EXPECT_EQ(draws[2].bound.stream0, 0u);
  EXPECT_EQ(draws[0].bound.vertexShader, vs);
  EXPECT_THAT(dx9::trace::CallsNamed("dev_DrawPrimitiveUp")[0].floats, SizeIs(9));
  dx9::vb_Release(vb);
  dx9::ib_Release(ib);
  dx9::vs_Release(vs);
  dx9::ps_Release(ps);
  dx9::decl_Release(decl);
}

TEST_F(Handles, TheRecordHoldsArgumentsAndConstantValues) {
  dx9::Handle dev = Device();
  const float registers[8] = {1, 2, 3, 4, 0.5f, 0, 0, 1};
  dx9::dev_SetVertexShaderConstantF(dev, 8, registers, 2);
  dx9::dev_SetRenderState(dev, dx9::D3DRS_ZFUNC, dx9::D3DCMP_EQUAL);
  dx9::dev_Clear(dev, dx9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  EXPECT_THAT(
      dx9::trace::Strings(),
      testing::IsSupersetOf({"dev_SetVertexShaderConstantF(2, 8, 2) [1, 2, 3, 4, 0.5, 0, 0, 1]",
                             "dev_SetRenderState(2, 23, 3)", "dev_Clear(2, 2, 0, 1, 0)"}));
}

}  // namespace
