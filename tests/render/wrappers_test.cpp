// The wrapper classes on the trace back end: shared ownership releases each handle once,
// writing Ptr releases the old handle, absent wrapper arguments skip the call, shader files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "dx9_vb/trace.h"
#include "render/device_setup.h"
#include "render/wrappers.h"
#include "support/trace_graphics.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class Wrappers : public testsupport::TraceGraphicsTest {
 protected:
  void SetUp() override {
    TraceGraphicsTest::SetUp();
    d3d = render::CreateDirect3D();
    dx9::D3DPRESENT_PARAMETERS p = Params();
    device = d3d->CreateDevice(0, 0x42, &p);
  }
  void TearDown() override {
    device = nullptr;
    d3d = nullptr;
    for (const std::string& f : files_) unlink(f.c_str());
    TraceGraphicsTest::TearDown();
  }
  std::string File(const std::string& name, const std::string& text) {
    std::string path = "/tmp/tarvel-wrappers-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << text;
    files_.push_back(path);
    return path;
  }
  render::Ref<render::Direct3D9> d3d;
  render::Ref<render::Direct3DDevice9> device;

 private:
  std::vector<std::string> files_;
};

TEST_F(Wrappers, SharedWrappersReleaseOnceAfterTheirLastHolder) {
  auto texture = device->CreateTexture(8, 8, 1, 0, dx9::D3DFMT_A8R8G8B8, dx9::D3DPOOL_MANAGED);
  ASSERT_TRUE(texture);
  auto slot = texture;  // a second holder, as a material slot and the binding code share one
  auto surface = texture->GetSurfaceLevel(0);
  texture = nullptr;
  EXPECT_THAT(dx9::trace::Strings("tex_Release"), IsEmpty());
  slot = nullptr;
  EXPECT_THAT(dx9::trace::Strings("tex_Release"), ElementsAre("tex_Release(5)"));
  surface = nullptr;
  EXPECT_THAT(dx9::trace::Strings("surf_Release"), ElementsAre("surf_Release(6)"));
}

TEST_F(Wrappers, WritingPtrReleasesTheOldHandle) {
  auto vb = device->CreateVertexBuffer(12, 0, dx9::D3DFVF_XYZ, dx9::D3DPOOL_MANAGED);
  dx9::Handle second = 0;
  dx9::dev_CreateVertexBuffer(device->Ptr(), 24, 0, dx9::D3DFVF_XYZ, dx9::D3DPOOL_MANAGED, &second);
  vb->SetPtr(second);
  EXPECT_THAT(dx9::trace::Strings("vb_Release"), ElementsAre("vb_Release(5)"));
  EXPECT_EQ(vb->Ptr(), second);
}

TEST_F(Wrappers, AbsentWrapperArgumentsSkipTheCallOrUnbind) {
  std::size_t before = dx9::trace::Calls().size();
  device->SetStreamSource(0, nullptr, 0, 12);
  device->SetIndices(nullptr);
  device->SetRenderTarget(0, nullptr);
  device->SetDepthStencilSurface(nullptr);
  EXPECT_EQ(dx9::trace::Calls().size(), before);
  device->SetTexture(3, nullptr);
  device->SetVertexShader(nullptr);
  EXPECT_THAT(dx9::trace::Strings("dev_SetTexture"), ElementsAre("dev_SetTexture(2, 3, 0)"));
  EXPECT_THAT(dx9::trace::Strings("dev_SetVertexShader"), ElementsAre("dev_SetVertexShader(2, 0)"));
  render::Ref<render::Direct3DTexture9> empty = std::make_shared<render::Direct3DTexture9>();
  EXPECT_EQ(empty->GetSurfaceLevel(0), nullptr);
  EXPECT_THAT(dx9::trace::Strings("tex_GetSurfaceLevel"), IsEmpty());
}

TEST_F(Wrappers, ShaderFilesAreReadWhole) {
  std::string text = "void main() { gl_Position = POSITION; }\n";
  auto vs = device->CreateVertexShader(File("a.vsh.shader", text));
  ASSERT_TRUE(vs);
  auto created = dx9::trace::CallsNamed("dev_CreateVertexShader");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].text, text);
  EXPECT_EQ(device->CreatePixelShader("/nonexistent/x.psh.shader"), nullptr);
  EXPECT_THAT(dx9::trace::CallsNamed("dev_CreatePixelShader"), IsEmpty());
}

TEST_F(Wrappers, LoadTexturePassesItsArgumentsAndGivesNoneForAMissingFile) {
  EXPECT_EQ(render::LoadTexture(device, "/nonexistent/1.png", 0, 0, 0, 0, 21, 1, 5, 3, 0), nullptr);
  auto load = dx9::trace::CallsNamed("D3DX_CreateTextureFromFileEx");
  ASSERT_EQ(load.size(), 1u);
  EXPECT_THAT(load[0].args, ElementsAre(2, 0, 0, 0, 0, 21, 1, 5, 3, 0, 0));
  EXPECT_EQ(load[0].text, "/nonexistent/1.png");
  EXPECT_EQ(render::LoadTexture(nullptr, "/nonexistent/1.png", 0, 0, 0, 0, 21, 1, 5, 3, 0),
            nullptr);
}

using WrappersDeathTest = Wrappers;

TEST_F(WrappersDeathTest, ARefusedShaderOrDeclarationEndsTheProcessWithItsReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string empty = File("empty.psh.shader", "");
  EXPECT_EXIT(device->CreatePixelShader(empty), testing::ExitedWithCode(1),
              HasSubstr("-empty.psh.shader: empty shader file"));
  const dx9::D3DVERTEXELEMENT9 bad[] = {{0, 0, 2, 0, 9, 0}, {0xFF, 0, 17, 0, 0, 0}};
  EXPECT_EXIT(
      device->CreateVertexDeclaration(bad), testing::ExitedWithCode(1),
      HasSubstr("refused a vertex declaration: vertex declaration refused: element 0: usage 9"));
}

}  // namespace
