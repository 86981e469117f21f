// Inside dx9_vb: the OpenGL 3.3 core driver. Every GL call of the graphics layer is behind
// this class. Direct3D's conventions are kept in one place (see Conventions in
// gl_device.cpp): depth 0..1 and row 0 at the top through glClipControl(GL_UPPER_LEFT,
// GL_ZERO_TO_ONE) (or, without it, a line the vertex stage adds), clockwise front faces, and a
// flip only where the back buffer reaches the window.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "dx9_vb/objects.h"
#include "platform/gl_window.h"

namespace dx9::detail {

struct GlTexture : Native {
  GLuint name = 0;    // 0 for a render target without memory
  GLenum format = 0;  // upload format and type of one texel
  GLenum type = 0;
  bool depth = false;  // a depth texture: attached as a depth buffer, sampled as its depth
};

struct GlName : Native {  // a buffer, shader or renderbuffer
  GLuint name = 0;
};

// A linked vertex/pixel pair and what it last received.
struct GlProgram {
  GLuint name = 0;
  bool ok = false;
  GLint vsLocation = -1, psLocation = -1;
  GLint vsCount = 0, psCount = 0;  // active registers
  std::uint64_t vsVersion = 0, psVersion = 0;
  const Object* device = nullptr;
};

// A colour or depth attachment: a renderbuffer (the back buffer, its depth buffer, a depth
// surface) or a texture level; name 0 for none. point is the attachment point of a depth one.
struct Attachment {
  bool renderbuffer = false;
  GLuint name = 0;
  GLint level = 0;
  GLenum point = 0;
  auto operator<=>(const Attachment&) const = default;
};

// GL state already applied, so that draws change only what differs (-1 = unknown).
struct AppliedState {
  std::array<long long, kRenderStates> renderStates;
  std::array<std::array<long long, kSamplerStates>, kSamplerStages> samplerStates;
  void Forget() {
    renderStates.fill(-1);
    for (auto& s : samplerStates) s.fill(-1);
  }
};

struct GlDevice : Native {
  std::unique_ptr<platform::GlWindow> window;  // the context on the device's window
  GLuint backColor = 0, backDepth = 0;         // renderbuffers of the back buffer and its depth
  GLuint vao = 0;
  GLuint streamVertices = 0, streamIndices = 0;  // for the Up draws
  std::array<GLuint, kSamplerStages> samplers{};
  bool clipControl = false;
  float maxAnisotropy = 1.0f;  // 1 = anisotropic filtering not offered
  std::map<std::pair<Attachment, Attachment>, GLuint> framebuffers;
  std::map<std::pair<Handle, Handle>, GlProgram> programs;
  AppliedState applied;
};

class GlDriver final : public Driver {
 public:
  bool CreateDevice(Object& dev, std::string* error) override;
  void DestroyDevice(Object& dev) override;
  void ResetDevice(Object& dev) override;
  bool CreateResource(Object& dev, Object& object, std::string* error) override;
  void DestroyResource(Object& object) override;
  void WriteBuffer(Object& buffer, std::uint32_t offset, std::uint32_t bytes,
                   const void* data) override;
  void WriteLevel(Object& texture, std::uint32_t level, const RECT& rect,
                  const void* pixels) override;
  void Clear(Object& dev, std::uint32_t flags, std::uint32_t color, float z,
             std::uint32_t stencil) override;
  void Draw(Object& dev, const DrawCall& call) override;
  void Present(Object& dev) override;
  bool ReadPixels(Object& dev, Object& surface, SurfacePixels* out) override;

 private:
  // Binds the framebuffer of the device's render target and depth buffer, with the viewport
  // over the whole target; false when the target cannot be bound.
  bool BindTarget(Object& dev);
  GLuint Framebuffer(GlDevice& gl, const Attachment& color, const Attachment& depth);
  // The attachment of a render target or depth surface; name 0 when it has no memory.
  Attachment AttachmentOf(GlDevice& gl, const DeviceState& state, const Object& surface);
  void ApplyStates(GlDevice& gl, const DeviceState& state);
  GlProgram* Program(GlDevice& gl, const DeviceState& state);
  void BindVertices(GlDevice& gl, const DeviceState& state, const DrawCall& call);
  void DropFramebuffers(GlDevice& gl, bool renderbuffer, GLuint attachmentName);

  Object* device_ = nullptr;  // the one device
};

// Direct3D's numbers in GL terms; unknown values give 0 (the caller keeps a default). GL_ZERO
// is 0 itself, so an unknown blend factor gives no value instead.
std::optional<GLenum> BlendFactor(std::uint32_t d3dBlend);
GLenum CompareFunction(std::uint32_t d3dCmp);
GLenum PrimitiveMode(std::uint32_t d3dType);
GLenum AddressMode(std::uint32_t d3dAddress);

}  // namespace dx9::detail
