// The shader files of the data folder compile with the prelude and link in their pairs on GL:
// a pair whose stages disagree (a varying one side lacks) fails only when it first draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dx9_vb/trace.h"
#include "gl_fixture.h"

namespace gltest {
namespace {

std::string ShaderText(const std::string& file) {
  std::ifstream in(std::string(TARVEL_BIN_DIR) + "/3DEngine/ShaderCompiler/Out/" + file,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_P(GlDeviceTest, EveryShippedShaderPairCompilesAndLinks) {
  UsePositions();
  dx9::dev_SetRenderState(dev_, dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
  for (const char* name :
       {"Map", "MapZ", "Land", "Sky", "Model", "Button", "Shad", "Splash", "Cloud", "Sprite"}) {
    std::string vs = ShaderText(std::string(name) + ".vsh.shader");
    std::string ps = ShaderText(std::string(name) + ".psh.shader");
    ASSERT_FALSE(vs.empty() || ps.empty()) << name << ": shader files missing from the data folder";
    dx9::dev_SetVertexShader(dev_, VertexShader(vs));
    dx9::dev_SetPixelShader(dev_, PixelShader(ps));
    const float triangle[] = {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f};
    dx9::dev_DrawPrimitiveUp(dev_, dx9::D3DPT_TRIANGLELIST, 1, triangle, 12);
    EXPECT_THAT(dx9::trace::Errors(), testing::IsEmpty()) << name;
    dx9::trace::ClearErrors();
  }
}

}  // namespace
}  // namespace gltest
