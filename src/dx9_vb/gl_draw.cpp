// The OpenGL driver's draws: render and sampler states in GL terms, the program of each
// vertex/pixel shader pair with its constant registers, vertex fetch from the declaration,
// and the draw calls themselves.
//
// Front faces: Direct3D's front faces are clockwise on the screen. Clip control's upper-left
// origin keeps the facing Direct3D sees (GL negates the area it tests), so GL's front is
// GL_CW; the fallback mirrors y in the vertex stage, which turns the winding: GL_CCW there.
// D3DCULL_CCW culls GL's back faces, D3DCULL_CW its front faces.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dx9_vb/gl_driver.h"

namespace dx9::detail {

std::optional<GLenum> BlendFactor(std::uint32_t d3dBlend) {
  switch (d3dBlend) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    default:
      return std::nullopt;
  }
}

GLenum CompareFunction(std::uint32_t d3dCmp) {
  switch (d3dCmp) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    case D3DCMP_ALWAYS:
      return GL_ALWAYS;
    default:
      return 0;
  }
}

GLenum PrimitiveMode(std::uint32_t d3dType) {
  switch (d3dType) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
      return GL_LINES;
    case D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
      return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return 0;
  }
}

GLenum AddressMode(std::uint32_t d3dAddress) {
  switch (d3dAddress) {
    case D3DTADDRESS_WRAP:
      return GL_REPEAT;
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    default:
      return 0;
  }
}

namespace {

// The render states this back end turns into GL state; others are recorded only.
constexpr std::uint32_t kAppliedStates[] = {
    D3DRS_ZENABLE,  D3DRS_ZWRITEENABLE, D3DRS_SRCBLEND,        D3DRS_DESTBLEND,
    D3DRS_CULLMODE, D3DRS_ZFUNC,        D3DRS_ALPHABLENDENABLE};

// Reports, once per state, a render state set away from its default that has no GL meaning here.
void ReportIgnoredStates(const DeviceState& state) {
  static const DeviceState defaults = [] {
    DeviceState d;
    SetDefaultStates(d);
    return d;
  }();
  static std::array<bool, kRenderStates> reported{};
  for (int s = 0; s < kRenderStates; ++s) {
    bool applied = s == int(D3DRS_LIGHTING);  // no effect with shaders, as in Direct3D
    for (std::uint32_t a : kAppliedStates) applied = applied || s == int(a);
    if (!applied && !reported[s] && state.renderStates[s] != defaults.renderStates[s]) {
      reported[s] = true;
      std::fprintf(stderr, "tarvel: graphics: render state %d has no effect on this back end\n", s);
    }
  }
}

GLenum MinFilter(std::uint32_t min, std::uint32_t mip) {
  bool linear = min != D3DTEXF_POINT && min != D3DTEXF_NONE;
  switch (mip) {
    case D3DTEXF_POINT:
      return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
      return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default:
      return linear ? GL_LINEAR : GL_NEAREST;
  }
}

void ApplySampler(GLuint sampler, const std::array<std::uint32_t, kSamplerStates>& s,
                  float maxAnisotropy) {
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                      GLint(MinFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER])));
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                      s[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
  for (auto [d3d, gl] : {std::pair{D3DSAMP_ADDRESSU, GL_TEXTURE_WRAP_S},
                         std::pair{D3DSAMP_ADDRESSV, GL_TEXTURE_WRAP_T}}) {
    GLenum mode = AddressMode(s[d3d]);
    glSamplerParameteri(sampler, gl, GLint(mode != 0 ? mode : GL_CLAMP_TO_EDGE));
  }
  std::uint32_t b = s[D3DSAMP_BORDERCOLOR];
  float border[4] = {float((b >> 16) & 0xFF) / 255.0f, float((b >> 8) & 0xFF) / 255.0f,
                     float(b & 0xFF) / 255.0f, float(b >> 24) / 255.0f};
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
  float bias;
  std::uint32_t biasBits = s[D3DSAMP_MIPMAPLODBIAS];
  std::memcpy(&bias, &biasBits, sizeof bias);
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(s[D3DSAMP_MAXMIPLEVEL]));
  if (maxAnisotropy > 1.0f) {
    bool anisotropic =
        s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
    float value =
        anisotropic ? std::clamp(float(s[D3DSAMP_MAXANISOTROPY]), 1.0f, maxAnisotropy) : 1.0f;
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, value);
  }
}

struct AttributeFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

AttributeFormat FormatOf(std::uint8_t d3dType) {
  switch (d3dType) {
    case D3DDECLTYPE_FLOAT1:
      return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2:
      return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3:
      return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4:
      return {4, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_D3DCOLOR:
      return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    default:
      return {4, GL_UNSIGNED_BYTE, GL_FALSE};  // UBYTE4: 0..255 as floats
  }
}

GLint ActiveArraySize(GLuint program, const char* name) {
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char text[64];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, GLuint(i), sizeof text, nullptr, &size, &type, text);
    if (std::strncmp(text, name, std::strlen(name)) == 0 && text[std::strlen(name)] == '[') {
      return size;
    }
  }
  return 0;
}

}  // namespace

void GlDriver::ApplyStates(GlDevice& gl, const DeviceState& state) {
  ReportIgnoredStates(state);
  auto changed = [&](std::uint32_t s) {
    if (gl.applied.renderStates[s] == state.renderStates[s]) return false;
    gl.applied.renderStates[s] = state.renderStates[s];
    return true;
  };
  const auto& rs = state.renderStates;
  if (changed(D3DRS_ZENABLE)) {
    rs[D3DRS_ZENABLE] != 0 ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  }
  if (changed(D3DRS_ZWRITEENABLE)) glDepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
  if (changed(D3DRS_ZFUNC)) {
    GLenum f = CompareFunction(rs[D3DRS_ZFUNC]);
    glDepthFunc(f != 0 ? f : GL_LEQUAL);
  }
  if (changed(D3DRS_ALPHABLENDENABLE)) {
    rs[D3DRS_ALPHABLENDENABLE] != 0 ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  }
  bool src = changed(D3DRS_SRCBLEND);
  if (changed(D3DRS_DESTBLEND) || src) {
    glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]).value_or(GL_ONE),
                BlendFactor(rs[D3DRS_DESTBLEND]).value_or(GL_ZERO));
  }
  if (changed(D3DRS_CULLMODE)) {
    glFrontFace(gl.clipControl ? GL_CW : GL_CCW);
    switch (rs[D3DRS_CULLMODE]) {
      case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
      case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
      default:
        glDisable(GL_CULL_FACE);
        break;
    }
  }
  for (int i = 0; i < kSamplerStages; ++i) {
    bool same = true;
    for (int t = 0; t < kSamplerStates; ++t) {
      same = same && gl.applied.samplerStates[i][t] == state.samplerStates[i][t];
    }
    if (same) continue;
    ApplySampler(gl.samplers[i], state.samplerStates[i], gl.maxAnisotropy);
    for (int t = 0; t < kSamplerStates; ++t)
      gl.applied.samplerStates[i][t] = state.samplerStates[i][t];
  }
}

GlProgram* GlDriver::Program(GlDevice& gl, const DeviceState& state) {
  const Object* vs = state.vertexShader;
  const Object* ps = state.pixelShader;
  if (vs == nullptr || ps == nullptr || !vs->native || !ps->native) return nullptr;
  auto key = std::make_pair(vs->handle, ps->handle);
  auto it = gl.programs.find(key);
  if (it != gl.programs.end()) return &it->second;
  GlProgram& program = gl.programs[key];
  program.name = glCreateProgram();
  glAttachShader(program.name, static_cast<const GlName&>(*vs->native).name);
  glAttachShader(program.name, static_cast<const GlName&>(*ps->native).name);
  glLinkProgram(program.name);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.name, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = "";
    glGetProgramInfoLog(program.name, sizeof log, nullptr, log);
    Reg().Error("vertex shader " + std::to_string(vs->handle) + " and pixel shader " +
                std::to_string(ps->handle) + " do not link:\n" + log);
    return &program;
  }
  program.ok = true;
  program.vsLocation = glGetUniformLocation(program.name, "vs_c");
  program.psLocation = glGetUniformLocation(program.name, "ps_c");
  program.vsCount = ActiveArraySize(program.name, "vs_c");
  program.psCount = ActiveArraySize(program.name, "ps_c");
  glUseProgram(program.name);
  for (int s = 0; s < kSamplerStages; ++s) {
    GLint location = glGetUniformLocation(program.name, ("s" + std::to_string(s)).c_str());
    if (location >= 0) glUniform1i(location, s);
  }
  return &program;
}

void GlDriver::BindVertices(GlDevice& gl, const DeviceState& state, const DrawCall& call) {
  bool user = call.vertices != nullptr;
  if (user) {
    std::size_t bytes =
        std::size_t(call.indexed ? call.minIndex + call.vertexCount : call.vertexCount) *
        call.stride;
    glBindBuffer(GL_ARRAY_BUFFER, gl.streamVertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), call.vertices, GL_STREAM_DRAW);
  }
  std::uint32_t enabled = 0;
  for (const D3DVERTEXELEMENT9& e : state.declaration->elements) {
    GLuint location = GLuint(AttributeLocation(e.Usage, e.UsageIndex));
    std::uint32_t stride = call.stride;
    std::uintptr_t offset = e.Offset;
    if (!user) {
      const Stream& stream = state.streams[e.Stream];
      glBindBuffer(GL_ARRAY_BUFFER, static_cast<const GlName&>(*stream.buffer->native).name);
      stride = stream.stride;
      offset += stream.offset;
    }
    AttributeFormat f = FormatOf(e.Type);
    glVertexAttribPointer(location, f.size, f.type, f.normalized, GLsizei(stride),
                          reinterpret_cast<const void*>(offset));
    glEnableVertexAttribArray(location);
    enabled |= 1u << location;
  }
  for (GLuint location = 0; location < 14; ++location) {
    if ((enabled & (1u << location)) == 0) glDisableVertexAttribArray(location);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlDriver::Draw(Object& dev, const DrawCall& call) {
  if (!dev.native) return;
  GlDevice& gl = static_cast<GlDevice&>(*dev.native);
  const DeviceState& state = *dev.state;
  for (const D3DVERTEXELEMENT9& e : state.declaration->elements) {
    if (call.vertices == nullptr && !state.streams[e.Stream].buffer->native) return;
  }
  if (call.indexed && call.indexData == nullptr && !state.indices->native) return;
  GlProgram* program = Program(gl, state);
  if (program == nullptr || !program->ok || !BindTarget(dev)) return;
  ApplyStates(gl, state);
  glUseProgram(program->name);
  if (program->vsVersion != state.vsVersion && program->vsCount > 0) {
    glUniform4fv(program->vsLocation, program->vsCount, &state.vsConstants[0][0]);
  }
  if (program->psVersion != state.psVersion && program->psCount > 0) {
    glUniform4fv(program->psLocation, program->psCount, &state.psConstants[0][0]);
  }
  program->vsVersion = state.vsVersion;
  program->psVersion = state.psVersion;
  for (int s = 0; s < kSamplerStages; ++s) {
    const Object* texture = state.textures[s];
    glActiveTexture(GLenum(GL_TEXTURE0 + s));
    glBindTexture(GL_TEXTURE_2D, texture != nullptr && texture->native
                                     ? static_cast<const GlTexture&>(*texture->native).name
                                     : 0);
  }
  glActiveTexture(GL_TEXTURE0);
  BindVertices(gl, state, call);
  GLenum mode = PrimitiveMode(call.type);
  GLsizei count = GLsizei(VertexCountOf(call.type, call.primitiveCount));
  GLenum indexType = call.indexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  if (!call.indexed) {
    glDrawArrays(mode, call.vertices != nullptr ? 0 : GLint(call.startVertex), count);
  } else if (call.indexData != nullptr) {
    std::size_t size = indexType == GL_UNSIGNED_INT ? 4 : 2;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.streamIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size * std::size_t(count)), call.indexData,
                 GL_STREAM_DRAW);
    glDrawElements(mode, count, indexType, nullptr);
  } else {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<const GlName&>(*state.indices->native).name);
    std::size_t size = indexType == GL_UNSIGNED_INT ? 4 : 2;
    glDrawElementsBaseVertex(mode, count, indexType,
                             reinterpret_cast<const void*>(std::uintptr_t(call.startIndex) * size),
                             call.baseVertex);
  }
}

}  // namespace dx9::detail
