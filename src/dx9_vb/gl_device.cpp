// The OpenGL driver's device and resources: the context on the window, the off-screen back
// buffer, textures, buffers, shaders, depth surfaces, targets, clears, presentation and read-back.
//
// Conventions: Direct3D keeps depth in 0..1 and puts row 0 of every picture at the top (v = 0
// samples the top row, a render target's first row is the top of what was drawn). With
// glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE), GL does the same: clip-space depth 0..w maps
// to 0..1, and clip-space y = +1 lands in row 0 of every framebuffer. Textures are uploaded and
// read back top row first, so they need no flip; only dev_Present flips, because the window
// shows row 0 at the bottom. Without clip control, the vertex stage ends with the same mapping
// (see ClipEpilogue). Front faces: see gl_draw.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dx9_vb/gl_driver.h"

namespace dx9::detail {

namespace {

GlDevice& Gl(Object& dev) {
  return static_cast<GlDevice&>(*dev.native);
}

struct TexelFormat {
  GLenum internal, format, type;
};

TexelFormat TexelFormatOf(std::uint32_t d3dFormat) {
  switch (d3dFormat) {
    case D3DFMT_A8R8G8B8:  // 0xAARRGGBB little-endian: bytes B, G, R, A
    case D3DFMT_X8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    case D3DFMT_R32F:
      return {GL_R32F, GL_RED, GL_FLOAT};
    case D3DFMT_DF16:
      return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    default:
      return {0, 0, 0};
  }
}

// Without clip control, the vertex stage maps Direct3D's clip space itself: y flipped so that
// +1 lands in row 0, depth 0..w stretched to GL's -w..w.
std::string WithClipEpilogue(const std::string& source) {
  std::string out = source;
  std::size_t at = out.find("#line 1\n");
  out.insert(at, "#define main tarvel_shader_main\n");
  out +=
      "\n#undef main\nvoid main() {\n  tarvel_shader_main();\n"
      "  gl_Position.y = -gl_Position.y;\n"
      "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n}\n";
  return out;
}

bool Compile(GLenum stage, const std::string& source, GLuint* name, std::string* error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) {
    *name = shader;
    return true;
  }
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(std::size_t(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  glDeleteShader(shader);
  *error = "the shader does not compile:\n" + std::string(log.c_str());
  return false;
}

// Allocates the back buffer and its depth buffer at the size of the presentation parameters.
void SizeBackBuffer(GlDevice& gl, const D3DPRESENT_PARAMETERS& params) {
  glBindRenderbuffer(GL_RENDERBUFFER, gl.backColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(params.BackBufferWidth),
                        GLsizei(params.BackBufferHeight));
  glBindRenderbuffer(GL_RENDERBUFFER, gl.backDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(params.BackBufferWidth),
                        GLsizei(params.BackBufferHeight));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void ApplyPresentation(GlDevice& gl, const D3DPRESENT_PARAMETERS& params) {
  // D3DPRESENT_INTERVAL_IMMEDIATE presents at once; ONE (and DEFAULT) waits for the retrace,
  // adaptively where the driver offers it (a late frame shows at once instead of a whole
  // retrace later). A driver without a swap interval (Xvfb's) presents at once.
  if (params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE) {
    gl.window->SetSwapInterval(0);
  } else if (!gl.window->SetSwapInterval(-1)) {
    gl.window->SetSwapInterval(1);
  }
}

}  // namespace

bool GlDriver::CreateDevice(Object& dev, std::string* error) {
  DeviceState& state = *dev.state;
  if (device_ != nullptr) {
    *error = "the OpenGL back end drives one device at a time";
    return false;
  }
  auto window = platform::CreateGlWindow(state.window, error);
  if (!window) return false;
  auto gl = std::make_unique<GlDevice>();
  gl->window = std::move(window);
  int w = 0, h = 0;
  gl->window->DrawableSize(&w, &h);
  if (state.params.BackBufferWidth == 0)
    state.params.BackBufferWidth = std::uint32_t(std::max(w, 1));
  if (state.params.BackBufferHeight == 0)
    state.params.BackBufferHeight = std::uint32_t(std::max(h, 1));
  glGenRenderbuffers(1, &gl->backColor);
  glGenRenderbuffers(1, &gl->backDepth);
  SizeBackBuffer(*gl, state.params);
  glGenVertexArrays(1, &gl->vao);
  glBindVertexArray(gl->vao);
  glGenBuffers(1, &gl->streamVertices);
  glGenBuffers(1, &gl->streamIndices);
  glGenSamplers(kSamplerStages, gl->samplers.data());
  for (int i = 0; i < kSamplerStages; ++i) glBindSampler(GLuint(i), gl->samplers[i]);
  const char* noClipControl = std::getenv("TARVEL_GRAPHICS_NO_CLIP_CONTROL");
  gl->clipControl = (noClipControl == nullptr || std::strcmp(noClipControl, "1") != 0) &&
                    (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"));
  if (gl->clipControl) glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
      epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &gl->maxAnisotropy);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl->applied.Forget();
  ApplyPresentation(*gl, state.params);
  dev.native = std::move(gl);
  device_ = &dev;
  return true;
}

void GlDriver::DestroyDevice(Object& dev) {
  if (!dev.native) return;
  GlDevice& gl = Gl(dev);
  for (auto& [key, fbo] : gl.framebuffers) glDeleteFramebuffers(1, &fbo);
  for (auto& [key, program] : gl.programs) glDeleteProgram(program.name);
  glDeleteRenderbuffers(1, &gl.backColor);
  glDeleteRenderbuffers(1, &gl.backDepth);
  glDeleteBuffers(1, &gl.streamVertices);
  glDeleteBuffers(1, &gl.streamIndices);
  glDeleteSamplers(kSamplerStages, gl.samplers.data());
  glDeleteVertexArrays(1, &gl.vao);
  gl.window.reset();
  dev.native.reset();
  if (device_ == &dev) device_ = nullptr;
}

void GlDriver::ResetDevice(Object& dev) {
  if (!dev.native) return;
  GlDevice& gl = Gl(dev);
  int w = 0, h = 0;
  gl.window->DrawableSize(&w, &h);
  D3DPRESENT_PARAMETERS& params = dev.state->params;
  if (params.BackBufferWidth == 0) params.BackBufferWidth = std::uint32_t(std::max(w, 1));
  if (params.BackBufferHeight == 0) params.BackBufferHeight = std::uint32_t(std::max(h, 1));
  SizeBackBuffer(gl, params);
  ApplyPresentation(gl, params);
  gl.applied.Forget();
}

bool GlDriver::CreateResource(Object& dev, Object& object, std::string* error) {
  if (!dev.native) return false;
  GlDevice& gl = Gl(dev);
  switch (object.kind) {
    case Kind::Texture: {
      TexelFormat f = TexelFormatOf(object.format);
      auto texture = std::make_unique<GlTexture>();
      texture->format = f.format;
      texture->type = f.type;
      texture->depth = f.format == GL_DEPTH_COMPONENT;
      if (object.format == D3DFMT_NULL) {
        object.native = std::move(texture);
        return true;
      }
      glGenTextures(1, &texture->name);
      glBindTexture(GL_TEXTURE_2D, texture->name);
      for (std::uint32_t level = 0; level < object.levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(f.internal),
                     GLsizei(std::max(1u, object.width >> level)),
                     GLsizei(std::max(1u, object.height >> level)), 0, f.format, f.type, nullptr);
      }
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(object.levels - 1));
      // Direct3D samples an R32F texture as (r, 1, 1, 1) and an X8R8G8B8 one with alpha 1.
      if (object.format == D3DFMT_R32F) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
      }
      if (object.format == D3DFMT_X8R8G8B8) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
      }
      // A depth texture samples as its depth in every channel, as Direct3D gives DF16.
      if (texture->depth) {
        const GLint depth[] = {GL_RED, GL_RED, GL_RED, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, depth);
      }
      glBindTexture(GL_TEXTURE_2D, 0);
      object.native = std::move(texture);
      return true;
    }
    case Kind::Surface: {  // a standalone depth-stencil surface
      auto depth = std::make_unique<GlName>();
      glGenRenderbuffers(1, &depth->name);
      glBindRenderbuffer(GL_RENDERBUFFER, depth->name);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(object.width),
                            GLsizei(object.height));
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      object.native = std::move(depth);
      return true;
    }
    case Kind::VertexBuffer:
    case Kind::IndexBuffer: {
      auto buffer = std::make_unique<GlName>();
      glGenBuffers(1, &buffer->name);
      glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
      glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(object.length), nullptr,
                   (object.usage & D3DUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
      glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
      object.native = std::move(buffer);
      return true;
    }
    case Kind::VertexShader:
    case Kind::PixelShader: {
      bool vertex = object.kind == Kind::VertexShader;
      std::string source =
          vertex && !gl.clipControl ? WithClipEpilogue(object.source) : object.source;
      auto shader = std::make_unique<GlName>();
      if (!Compile(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, source, &shader->name, error)) {
        return false;
      }
      object.native = std::move(shader);
      return true;
    }
    case Kind::Declaration:
      return true;  // applied at each draw
    default:
      *error = "not a resource";
      return false;
  }
}

void GlDriver::DestroyResource(Object& object) {
  if (device_ == nullptr || !object.native) return;
  GlDevice& gl = Gl(*device_);
  switch (object.kind) {
    case Kind::Texture: {
      GLuint name = static_cast<GlTexture&>(*object.native).name;
      if (name == 0) break;
      DropFramebuffers(gl, false, name);
      glDeleteTextures(1, &name);
      break;
    }
    case Kind::Surface: {
      GLuint name = static_cast<GlName&>(*object.native).name;
      DropFramebuffers(gl, true, name);
      glDeleteRenderbuffers(1, &name);
      break;
    }
    case Kind::VertexBuffer:
    case Kind::IndexBuffer:
      glDeleteBuffers(1, &static_cast<GlName&>(*object.native).name);
      break;
    case Kind::VertexShader:
    case Kind::PixelShader:
      for (auto it = gl.programs.begin(); it != gl.programs.end();) {
        if (it->first.first == object.handle || it->first.second == object.handle) {
          glDeleteProgram(it->second.name);
          it = gl.programs.erase(it);
        } else {
          ++it;
        }
      }
      glDeleteShader(static_cast<GlName&>(*object.native).name);
      break;
    default:
      break;
  }
}

void GlDriver::WriteBuffer(Object& buffer, std::uint32_t offset, std::uint32_t bytes,
                           const void* data) {
  if (!buffer.native) return;
  glBindBuffer(GL_COPY_WRITE_BUFFER, static_cast<GlName&>(*buffer.native).name);
  glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void GlDriver::WriteLevel(Object& texture, std::uint32_t level, const RECT& rect,
                          const void* pixels) {
  if (!texture.native) return;
  GlTexture& t = static_cast<GlTexture&>(*texture.native);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glTexSubImage2D(GL_TEXTURE_2D, GLint(level), rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, t.format, t.type, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlDriver::DropFramebuffers(GlDevice& gl, bool renderbuffer, GLuint attachmentName) {
  for (auto it = gl.framebuffers.begin(); it != gl.framebuffers.end();) {
    bool uses = false;
    for (const Attachment& a : {it->first.first, it->first.second})
      uses = uses || (a.renderbuffer == renderbuffer && a.name == attachmentName);
    if (uses) {
      glDeleteFramebuffers(1, &it->second);
      it = gl.framebuffers.erase(it);
    } else {
      ++it;
    }
  }
}

GLuint GlDriver::Framebuffer(GlDevice& gl, const Attachment& color, const Attachment& depth) {
  auto key = std::make_pair(color, depth);
  auto it = gl.framebuffers.find(key);
  if (it != gl.framebuffers.end()) return it->second;
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  for (const auto& [a, point] :
       {std::pair{color, GLenum(GL_COLOR_ATTACHMENT0)}, std::pair{depth, depth.point}}) {
    if (a.name == 0) continue;
    if (a.renderbuffer) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, a.name);
    } else {
      glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, a.name, a.level);
    }
  }
  // A target without memory: the draws write depth alone.
  if (color.name == 0) {
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Reg().Error("the render target and depth buffer cannot be drawn into together");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return 0;
  }
  gl.framebuffers[key] = fbo;
  return fbo;
}

Attachment GlDriver::AttachmentOf(GlDevice& gl, const DeviceState& state, const Object& surface) {
  if (&surface == state.backBuffer) return Attachment{true, gl.backColor, 0, 0};
  if (&surface == state.autoDepth)
    return Attachment{true, gl.backDepth, 0, GL_DEPTH_STENCIL_ATTACHMENT};
  if (surface.container == 0) {
    if (!surface.native) return Attachment{};
    return Attachment{true, static_cast<const GlName&>(*surface.native).name, 0,
                      GL_DEPTH_STENCIL_ATTACHMENT};
  }
  Object* texture = Reg().Get(surface.container);
  if (texture == nullptr || !texture->native) return Attachment{};
  const GlTexture& t = static_cast<const GlTexture&>(*texture->native);
  return Attachment{false, t.name, GLint(surface.level),
                    t.depth ? GLenum(GL_DEPTH_ATTACHMENT) : 0u};
}

bool GlDriver::BindTarget(Object& dev) {
  GlDevice& gl = Gl(dev);
  const DeviceState& state = *dev.state;
  const Object* target = state.renderTarget;
  Attachment color = AttachmentOf(gl, state, *target);
  if (color.name == 0 && target->format != D3DFMT_NULL) return false;
  Attachment depth;
  if (state.depthStencil != nullptr) depth = AttachmentOf(gl, state, *state.depthStencil);
  GLuint fbo = Framebuffer(gl, color, depth);
  if (fbo == 0) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, GLsizei(target->width), GLsizei(target->height));
  return true;
}

void GlDriver::Clear(Object& dev, std::uint32_t flags, std::uint32_t color, float z,
                     std::uint32_t stencil) {
  if (!dev.native || !BindTarget(dev)) return;
  GLbitfield bits = 0;
  if ((flags & D3DCLEAR_TARGET) != 0) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                 float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  bool depth = dev.state->depthStencil != nullptr;
  if ((flags & D3DCLEAR_ZBUFFER) != 0 && depth) {
    glDepthMask(GL_TRUE);
    glClearDepth(double(z));
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_STENCIL) != 0 && depth) {
    glStencilMask(0xFF);
    glClearStencil(GLint(stencil & 0xFF));
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  glDisable(GL_SCISSOR_TEST);
  if (bits != 0) glClear(bits);
  // The depth mask belongs to the render state; the next draw sets it again.
  Gl(dev).applied.renderStates[D3DRS_ZWRITEENABLE] = -1;
}

void GlDriver::Present(Object& dev) {
  if (!dev.native) return;
  GlDevice& gl = Gl(dev);
  const D3DPRESENT_PARAMETERS& params = dev.state->params;
  GLuint back = Framebuffer(gl, Attachment{true, gl.backColor, 0, 0}, Attachment{});
  if (back == 0) return;
  int w = 0, h = 0;
  gl.window->DrawableSize(&w, &h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, back);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  bool sameSize =
      std::uint32_t(w) == params.BackBufferWidth && std::uint32_t(h) == params.BackBufferHeight;
  // The window shows row 0 at the bottom: the one flip of the picture.
  glBlitFramebuffer(0, 0, GLint(params.BackBufferWidth), GLint(params.BackBufferHeight), 0, h, w, 0,
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  gl.window->Swap();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlDriver::ReadPixels(Object& dev, Object& surface, SurfacePixels* out) {
  if (!dev.native) return false;
  GlDevice& gl = Gl(dev);
  const DeviceState& state = *dev.state;
  if (surface.format == D3DFMT_NULL || (surface.usage & D3DUSAGE_DEPTHSTENCIL) != 0)
    return false;  // depth and memoryless surfaces read back nothing
  GLuint fbo = Framebuffer(gl, AttachmentOf(gl, state, surface), Attachment{});
  if (fbo == 0) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  out->width = surface.width;
  out->height = surface.height;
  out->format = surface.format;
  std::size_t count = std::size_t(surface.width) * surface.height;
  if (surface.format == D3DFMT_R32F) {
    out->r.resize(count);
    glReadPixels(0, 0, GLsizei(surface.width), GLsizei(surface.height), GL_RED, GL_FLOAT,
                 out->r.data());
  } else {
    out->argb.resize(count);
    glReadPixels(0, 0, GLsizei(surface.width), GLsizei(surface.height), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, out->argb.data());
    if (surface.format == D3DFMT_X8R8G8B8) {
      for (std::uint32_t& texel : out->argb) texel |= 0xFF000000u;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

std::unique_ptr<Driver> MakeGlDriver() {
  return std::make_unique<GlDriver>();
}

}  // namespace dx9::detail
