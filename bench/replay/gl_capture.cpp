// The GL calls of a frame, recorded through libepoxy's function pointers: each hook stores the
// call (with a copy of the data it points to where GL reads memory) and forwards it.
#include "replay/gl_capture.h"

#include <epoxy/gl.h>

#include <cstring>

namespace bench {

namespace {

std::vector<std::function<void()>>* recording = nullptr;

// A hook on one entry point: Slot is epoxy's pointer variable. Arguments are kept by value,
// which is right for every call below whose pointers are offsets into bound buffers.
template <typename Fn, Fn* Slot>
struct Hook;
template <typename R, typename... A, R (**Slot)(A...)>
struct Hook<R (*)(A...), Slot> {
  static inline R (*real)(A...) = nullptr;
  static R Call(A... a) {
    if (recording != nullptr) recording->push_back([a...] { real(a...); });
    return real(a...);
  }
  static void Install() {
    real = *Slot;
    *Slot = &Call;
  }
  static void Remove() { *Slot = real; }
};

#define TARVEL_HOOK(name) Hook<decltype(epoxy_##name), &epoxy_##name>

// Calls that read memory through a pointer keep a copy of it.
PFNGLUNIFORM4FVPROC realUniform4fv = nullptr;
void APIENTRY Uniform4fv(GLint location, GLsizei count, const GLfloat* value) {
  if (recording != nullptr) {
    std::vector<GLfloat> data(value, value + std::size_t(count) * 4);
    recording->push_back([=] { realUniform4fv(location, count, data.data()); });
  }
  realUniform4fv(location, count, value);
}
PFNGLBUFFERDATAPROC realBufferData = nullptr;
void APIENTRY BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  if (recording != nullptr) {
    std::vector<unsigned char> bytes;
    if (data != nullptr)
      bytes.assign(static_cast<const unsigned char*>(data),
                   static_cast<const unsigned char*>(data) + size);
    recording->push_back(
        [=] { realBufferData(target, size, bytes.empty() ? nullptr : bytes.data(), usage); });
  }
  realBufferData(target, size, data, usage);
}
PFNGLBUFFERSUBDATAPROC realBufferSubData = nullptr;
void APIENTRY BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  if (recording != nullptr) {
    std::vector<unsigned char> bytes(static_cast<const unsigned char*>(data),
                                     static_cast<const unsigned char*>(data) + size);
    recording->push_back([=] { realBufferSubData(target, offset, size, bytes.data()); });
  }
  realBufferSubData(target, offset, size, data);
}
PFNGLSAMPLERPARAMETERFVPROC realSamplerParameterfv = nullptr;
void APIENTRY SamplerParameterfv(GLuint sampler, GLenum name, const GLfloat* value) {
  if (recording != nullptr) {
    std::vector<GLfloat> data(value, value + 4);
    recording->push_back([=] { realSamplerParameterfv(sampler, name, data.data()); });
  }
  realSamplerParameterfv(sampler, name, value);
}

// Every GL call the layer makes while drawing and presenting.
template <typename Each>
void ForEachHook(Each each) {
  each(TARVEL_HOOK(glActiveTexture){});
  each(TARVEL_HOOK(glBindBuffer){});
  each(TARVEL_HOOK(glBindFramebuffer){});
  each(TARVEL_HOOK(glBindSampler){});
  each(TARVEL_HOOK(glBindTexture){});
  each(TARVEL_HOOK(glBindVertexArray){});
  each(TARVEL_HOOK(glBlendFunc){});
  each(TARVEL_HOOK(glBlitFramebuffer){});
  each(TARVEL_HOOK(glClear){});
  each(TARVEL_HOOK(glClearColor){});
  each(TARVEL_HOOK(glClearDepth){});
  each(TARVEL_HOOK(glClearStencil){});
  each(TARVEL_HOOK(glColorMask){});
  each(TARVEL_HOOK(glCullFace){});
  each(TARVEL_HOOK(glDepthFunc){});
  each(TARVEL_HOOK(glDepthMask){});
  each(TARVEL_HOOK(glDisable){});
  each(TARVEL_HOOK(glDisableVertexAttribArray){});
  each(TARVEL_HOOK(glDrawArrays){});
  each(TARVEL_HOOK(glDrawElements){});
  each(TARVEL_HOOK(glDrawElementsBaseVertex){});
  each(TARVEL_HOOK(glEnable){});
  each(TARVEL_HOOK(glEnableVertexAttribArray){});
  each(TARVEL_HOOK(glFrontFace){});
  each(TARVEL_HOOK(glSamplerParameterf){});
  each(TARVEL_HOOK(glSamplerParameteri){});
  each(TARVEL_HOOK(glStencilMask){});
  each(TARVEL_HOOK(glUniform1i){});
  each(TARVEL_HOOK(glUseProgram){});
  each(TARVEL_HOOK(glVertexAttribPointer){});
  each(TARVEL_HOOK(glViewport){});
}

struct Install {
  template <typename H>
  void operator()(H) const {
    H::Install();
  }
};
struct Remove {
  template <typename H>
  void operator()(H) const {
    H::Remove();
  }
};

void Swap(auto*& slot, auto*& real, auto* hook) {
  real = slot;
  slot = hook;
}

}  // namespace

void GlCapture::Start() {
  calls_.clear();
  ForEachHook(Install{});
  Swap(epoxy_glUniform4fv, realUniform4fv, &Uniform4fv);
  Swap(epoxy_glBufferData, realBufferData, &BufferData);
  Swap(epoxy_glBufferSubData, realBufferSubData, &BufferSubData);
  Swap(epoxy_glSamplerParameterfv, realSamplerParameterfv, &SamplerParameterfv);
  recording = &calls_;
}

void GlCapture::Stop() {
  recording = nullptr;
  ForEachHook(Remove{});
  epoxy_glUniform4fv = realUniform4fv;
  epoxy_glBufferData = realBufferData;
  epoxy_glBufferSubData = realBufferSubData;
  epoxy_glSamplerParameterfv = realSamplerParameterfv;
}

void GlCapture::Replay(SDL_Window* window) const {
  for (const auto& call : calls_) call();
  SDL_GL_SwapWindow(window);
}

}  // namespace bench
