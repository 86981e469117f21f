// The fixed prelude of every shader file and the attribute locations of declaration usages.
#include "dx9_vb/shader_prelude.h"

#include "dx9_vb/d3d9_types.h"

namespace dx9 {

namespace {

// Attribute names in location order.
constexpr const char* kAttributes[] = {
    "POSITION",  "NORMAL",    "TANGENT",   "BINORMAL",  "COLOR0",    "COLOR1",    "TEXCOORD0",
    "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TEXCOORD4", "TEXCOORD5", "TEXCOORD6", "TEXCOORD7",
};

}  // namespace

std::string ShaderPrelude(ShaderStage stage) {
  std::string text = "#version 330 core\n";
  if (stage == ShaderStage::Vertex) {
    int location = 0;
    for (const char* name : kAttributes) {
      text += "layout(location = " + std::to_string(location++) + ") in vec4 " + name + ";\n";
    }
    text += "uniform vec4 vs_c[" + std::to_string(kVertexConstantRegisters) + "];\n";
    text += "#define c vs_c\n";
    // The map's shading pass tests depth EQUAL against the depth pass's: both must compute the
    // same positions bit for bit, which GLSL promises only for invariant outputs.
    text += "invariant gl_Position;\n";
  } else {
    text += "uniform vec4 ps_c[" + std::to_string(kPixelConstantRegisters) + "];\n";
    text += "#define c ps_c\n";
    for (int s = 0; s < kSamplerStages; ++s) {
      text += "uniform sampler2D s" + std::to_string(s) + ";\n";
    }
    text += "layout(location = 0) out vec4 oC0;\n";
  }
  text += "#line 1\n";
  return text;
}

int AttributeLocation(unsigned usage, unsigned usageIndex) {
  switch (usage) {
    case D3DDECLUSAGE_POSITION:
      return usageIndex == 0 ? 0 : -1;
    case D3DDECLUSAGE_NORMAL:
      return usageIndex == 0 ? 1 : -1;
    case D3DDECLUSAGE_TANGENT:
      return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_BINORMAL:
      return usageIndex == 0 ? 3 : -1;
    case D3DDECLUSAGE_COLOR:
      return usageIndex < 2 ? 4 + static_cast<int>(usageIndex) : -1;
    case D3DDECLUSAGE_TEXCOORD:
      return usageIndex < 8 ? 6 + static_cast<int>(usageIndex) : -1;
    default:
      return -1;
  }
}

}  // namespace dx9
