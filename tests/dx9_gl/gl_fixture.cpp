// The GL pixel-test fixture and the private X server all tests of this program share.
#include "gl_fixture.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dx9_vb/trace.h"
#include "platform/sdl_windows.h"
#include "render/device_setup.h"
#include "support/xserver.h"

namespace gltest {

namespace {

class XEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<testsupport::XServer>(false, 320, 240);
    ASSERT_TRUE(server_->Ok()) << "Xvfb did not start";
    server_->Export();
    ASSERT_TRUE(platform::EnsureSdlVideo()) << SDL_GetError();
    // Keeps the GL library loaded across the tests' windows: an unloaded driver would leave
    // its allocations without a module name for the leak checker's suppressions.
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<testsupport::XServer> server_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new XEnvironment);

}  // namespace

void GlDeviceTest::SetUp() {
  ASSERT_TRUE(dx9::SelectBackend(dx9::Backend::Gl));
  dx9::trace::ClearErrors();
  ASSERT_TRUE(platform::EnsureSdlVideo()) << SDL_GetError();
  window_ =
      SDL_CreateWindow("gl test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  ASSERT_NE(window_, nullptr) << SDL_GetError();
  hwnd_ = platform::RegisterSdlWindow(window_);
  ASSERT_NE(hwnd_, 0u);
  dx9::d3d_Create(&d3d_);
  dx9::D3DPRESENT_PARAMETERS p =
      render::WindowPresentParameters(kWidth, kHeight, dx9::D3DPRESENT_INTERVAL_IMMEDIATE);
  if (GetParam()) {
    unsetenv("TARVEL_GRAPHICS_NO_CLIP_CONTROL");
  } else {
    setenv("TARVEL_GRAPHICS_NO_CLIP_CONTROL", "1", 1);
  }
  dx9::d3d_CreateDevice(d3d_, hwnd_, 0x42, &p, &dev_);
  unsetenv("TARVEL_GRAPHICS_NO_CLIP_CONTROL");
  ASSERT_NE(dev_, 0u) << dx9::LastError();
  dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
}

void GlDeviceTest::TearDown() {
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) it->second(it->first);
  kept_.clear();
  dx9::dev_Release(dev_);
  dx9::d3d_Release(d3d_);
  platform::UnregisterSdlWindow(hwnd_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty());
  EXPECT_THAT(dx9::trace::Unreleased(), ::testing::IsEmpty());
  dx9::trace::ClearErrors();
}

dx9::Handle GlDeviceTest::Keep(dx9::Handle handle, void (*release)(dx9::Handle)) {
  kept_.emplace_back(handle, release);
  return handle;
}

dx9::Handle GlDeviceTest::VertexShader(const std::string& text) {
  dx9::Handle h = 0;
  dx9::dev_CreateVertexShader(dev_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                              &h);
  EXPECT_NE(h, 0u) << dx9::LastError();
  return Keep(h, dx9::vs_Release);
}

dx9::Handle GlDeviceTest::PixelShader(const std::string& text) {
  dx9::Handle h = 0;
  dx9::dev_CreatePixelShader(dev_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                             &h);
  EXPECT_NE(h, 0u) << dx9::LastError();
  return Keep(h, dx9::ps_Release);
}

void GlDeviceTest::UseFlatColor(float r, float g, float b, float a) {
  static const char* vs = "void main() { gl_Position = vec4(POSITION.xyz, 1.0); }\n";
  static const char* ps = "void main() { oC0 = c[0]; }\n";
  dx9::dev_SetVertexShader(dev_, VertexShader(vs));
  dx9::dev_SetPixelShader(dev_, PixelShader(ps));
  const float color[4] = {r, g, b, a};
  dx9::dev_SetPixelShaderConstantF(dev_, 0, color, 1);
}

void GlDeviceTest::UseTexture() {
  static const char* vs =
      "out vec2 uv;\nvoid main() { gl_Position = vec4(POSITION.xyz, 1.0); uv = TEXCOORD0.xy; }\n";
  static const char* ps = "in vec2 uv;\nvoid main() { oC0 = texture(s0, uv); }\n";
  dx9::dev_SetVertexShader(dev_, VertexShader(vs));
  dx9::dev_SetPixelShader(dev_, PixelShader(ps));
}

void GlDeviceTest::UsePositions() {
  const dx9::D3DVERTEXELEMENT9 e[] = {
      {0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0},
      {0xFF, 0, dx9::D3DDECLTYPE_UNUSED, 0, 0, 0}};
  dx9::Handle decl = 0;
  dx9::dev_CreateVertexDeclaration(dev_, e, &decl);
  dx9::dev_SetVertexDeclaration(dev_, Keep(decl, dx9::decl_Release));
}

void GlDeviceTest::UsePositionsAndUv() {
  const dx9::D3DVERTEXELEMENT9 e[] = {
      {0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0},
      {0, 12, dx9::D3DDECLTYPE_FLOAT2, 0, dx9::D3DDECLUSAGE_TEXCOORD, 0},
      {0xFF, 0, dx9::D3DDECLTYPE_UNUSED, 0, 0, 0}};
  dx9::Handle decl = 0;
  dx9::dev_CreateVertexDeclaration(dev_, e, &decl);
  dx9::dev_SetVertexDeclaration(dev_, Keep(decl, dx9::decl_Release));
}

void GlDeviceTest::DrawUp(std::uint32_t type, std::uint32_t primitives,
                          const std::vector<float>& vertices, std::uint32_t stride) {
  dx9::dev_DrawPrimitiveUp(dev_, type, primitives, vertices.data(), stride);
}

std::vector<std::uint32_t> GlDeviceTest::BackBuffer() {
  dx9::Handle back = 0;
  dx9::dev_GetRenderTarget(dev_, 0, &back);
  dx9::SurfacePixels pixels;
  EXPECT_TRUE(dx9::surf_ReadPixels(back, &pixels));
  dx9::surf_Release(back);
  EXPECT_EQ(pixels.width, std::uint32_t(kWidth));
  EXPECT_EQ(pixels.height, std::uint32_t(kHeight));
  pixels.argb.resize(std::size_t(kWidth) * kHeight);
  return pixels.argb;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

std::string Hex(std::uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", color);
  return text;
}

INSTANTIATE_TEST_SUITE_P(ClipControl, GlDeviceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithClipControl" : "WithoutClipControl";
                         });

}  // namespace gltest
