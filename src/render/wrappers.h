// The wrapper classes over dx9_vb's graphics handles. Each wrapper owns one handle (Ptr, 0 =
// none), releases it when Ptr is written or the wrapper goes away, and forwards its members to
// the flat function of the same name. Wrappers are shared: creating members return a
// std::shared_ptr (nullptr = none), and the handle is released once, with the last holder.
// A member that needs a wrapper argument does nothing when it gets none; SetTexture,
// SetVertexDeclaration, SetVertexShader and SetPixelShader take none as "unbind".
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "dx9_vb/dx9_vb.h"

namespace render {

// The one field of every wrapper. kReleaseZero: the release function is called even for 0
// (the device does that).
template <void (*Release)(dx9::Handle), bool kReleaseZero = false>
class HandleWrapper {
 public:
  HandleWrapper() = default;
  ~HandleWrapper() {
    if (ptr_ != 0 || kReleaseZero) Release(ptr_);
  }
  HandleWrapper(const HandleWrapper&) = delete;
  HandleWrapper& operator=(const HandleWrapper&) = delete;

  dx9::Handle Ptr() const { return ptr_; }
  // Releases the handle held so far (if any), then holds the new one.
  void SetPtr(dx9::Handle handle) {
    if (ptr_ != 0) Release(ptr_);
    ptr_ = handle;
  }

 private:
  dx9::Handle ptr_ = 0;
};

// A shared wrapper; nullptr is none.
template <typename T>
using Ref = std::shared_ptr<T>;

class Direct3DSurface9 : public HandleWrapper<dx9::surf_Release> {
 public:
  // Writes pixels into a rectangle (null = all); true when the library returned 1.
  bool SetData(const dx9::RECT* rect, const void* pixels, std::uint32_t bytes);
};

class Direct3DTexture9 : public HandleWrapper<dx9::tex_Release> {
 public:
  // none, without calling the library, when Ptr is 0.
  Ref<Direct3DSurface9> GetSurfaceLevel(std::uint32_t level);
};

class Direct3DVertexBuffer9 : public HandleWrapper<dx9::vb_Release> {
 public:
  bool SetData(std::uint32_t offset, std::uint32_t length, const void* source, std::uint32_t flags);
};

class Direct3DIndexBuffer9 : public HandleWrapper<dx9::ib_Release> {
 public:
  bool SetData(std::uint32_t offset, std::uint32_t length, const void* source, std::uint32_t flags);
};

class Direct3DVertexShader9 : public HandleWrapper<dx9::vs_Release> {};
class Direct3DPixelShader9 : public HandleWrapper<dx9::ps_Release> {};
class Direct3DVertexDeclaration : public HandleWrapper<dx9::decl_Release> {};

class Direct3DDevice9 : public HandleWrapper<dx9::dev_Release, true> {
 public:
  std::int32_t TestCooperativeLevel();
  void Reset(dx9::D3DPRESENT_PARAMETERS* params);
  void SetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count);
  void SetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count);
  void SetVertexDeclaration(const Ref<Direct3DVertexDeclaration>& decl);
  // Ends the process when the device refuses the declaration.
  Ref<Direct3DVertexDeclaration> CreateVertexDeclaration(const dx9::D3DVERTEXELEMENT9* elements);
  void SetVertexShader(const Ref<Direct3DVertexShader9>& shader);
  // Reads the shader file at path (a file system path): none when it cannot be read; ends the
  // process when the device refuses the shader (the reason goes to standard error).
  Ref<Direct3DVertexShader9> CreateVertexShader(const std::string& path);
  void SetPixelShader(const Ref<Direct3DPixelShader9>& shader);
  Ref<Direct3DPixelShader9> CreatePixelShader(const std::string& path);
  void SetDepthStencilSurface(const Ref<Direct3DSurface9>& surface);
  Ref<Direct3DSurface9> GetDepthStencilSurface();
  void SetRenderTarget(std::uint32_t index, const Ref<Direct3DSurface9>& surface);
  Ref<Direct3DSurface9> GetRenderTarget(std::uint32_t index);
  Ref<Direct3DSurface9> CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t format, std::uint32_t multiSample,
                                                  std::uint32_t multiSampleQuality, bool discard);
  Ref<Direct3DTexture9> CreateTexture(std::uint32_t width, std::uint32_t height,
                                      std::uint32_t levels, std::uint32_t usage,
                                      std::uint32_t format, std::uint32_t pool);
  void DrawPrimitive(std::uint32_t type, std::uint32_t startVertex, std::uint32_t primitiveCount);
  void DrawPrimitiveUp(std::uint32_t type, std::uint32_t primitiveCount, const void* vertices,
                       std::uint32_t stride);
  void DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex, std::uint32_t minIndex,
                            std::uint32_t vertexCount, std::uint32_t startIndex,
                            std::uint32_t primitiveCount);
  void DrawIndexedPrimitiveUp(std::uint32_t type, std::uint32_t minIndex, std::uint32_t vertexCount,
                              std::uint32_t primitiveCount, const void* indices,
                              std::uint32_t indexFormat, const void* vertices,
                              std::uint32_t stride);
  void SetIndices(const Ref<Direct3DIndexBuffer9>& buffer);
  Ref<Direct3DIndexBuffer9> CreateIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                              std::uint32_t format, std::uint32_t pool);
  void SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value);
  void SetTexture(std::uint32_t stage, const Ref<Direct3DTexture9>& texture);
  void SetRenderState(std::uint32_t state, std::uint32_t value);
  void SetStreamSource(std::uint32_t stream, const Ref<Direct3DVertexBuffer9>& buffer,
                       std::uint32_t offset, std::uint32_t stride);
  Ref<Direct3DVertexBuffer9> CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                                std::uint32_t fvf, std::uint32_t pool);
  void Clear(std::uint32_t flags, std::uint32_t color, float z, std::uint32_t stencil);
  // True when the library returned non-zero.
  bool BeginScene();
  void EndScene();
  void Present();
};

class Direct3D9 : public HandleWrapper<dx9::d3d_Release> {
 public:
  Ref<Direct3DDevice9> CreateDevice(platform::HWND window, std::uint32_t behaviorFlags,
                                    dx9::D3DPRESENT_PARAMETERS* params);
};

}  // namespace render
