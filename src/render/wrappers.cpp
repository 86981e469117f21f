// The wrapper members: each passes its own Ptr and its wrapper arguments' Ptr to the flat
// function of the same name and turns delivered handles into wrappers.
#include "render/wrappers.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace render {

namespace {

// A new wrapper holding handle, or none for 0.
template <typename T>
Ref<T> Wrap(dx9::Handle handle) {
  if (handle == 0) return nullptr;
  auto wrapper = std::make_shared<T>();
  wrapper->SetPtr(handle);
  return wrapper;
}

template <typename T>
dx9::Handle PtrOf(const Ref<T>& wrapper) {
  return wrapper ? wrapper->Ptr() : 0;
}

// Ends the process at once, without the normal shutdown, saying why first.
[[noreturn]] void Refused(const char* what, const std::string& path) {
  std::fprintf(stderr, "tarvel: the graphics device refused %s%s%s: %s\n", what,
               path.empty() ? "" : " ", path.c_str(), dx9::LastError().c_str());
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// Reads the whole shader file (none when it cannot be read) and creates the shader from it.
template <typename T, void (*Create)(dx9::Handle, const std::uint8_t*, std::size_t, dx9::Handle*)>
Ref<T> ShaderFromFile(dx9::Handle device, const std::string& path, const char* what) {
  std::vector<std::uint8_t> code;
  if (!ReadFile(path, &code)) return nullptr;
  dx9::Handle handle = 0;
  Create(device, code.data(), code.size(), &handle);
  if (handle == 0) Refused(what, path);
  return Wrap<T>(handle);
}

}  // namespace

bool Direct3DSurface9::SetData(const dx9::RECT* rect, const void* pixels, std::uint32_t bytes) {
  return dx9::surf_SetData(Ptr(), rect, pixels, bytes) == 1;
}

Ref<Direct3DSurface9> Direct3DTexture9::GetSurfaceLevel(std::uint32_t level) {
  if (Ptr() == 0) return nullptr;
  dx9::Handle handle = 0;
  dx9::tex_GetSurfaceLevel(Ptr(), level, &handle);
  return Wrap<Direct3DSurface9>(handle);
}

bool Direct3DVertexBuffer9::SetData(std::uint32_t offset, std::uint32_t length, const void* source,
                                    std::uint32_t flags) {
  return dx9::vb_SetData(Ptr(), offset, length, source, flags) != 0;
}

bool Direct3DIndexBuffer9::SetData(std::uint32_t offset, std::uint32_t length, const void* source,
                                   std::uint32_t flags) {
  return dx9::ib_SetData(Ptr(), offset, length, source, flags) != 0;
}

std::int32_t Direct3DDevice9::TestCooperativeLevel() {
  return dx9::dev_TestCooperativeLevel(Ptr());
}

void Direct3DDevice9::Reset(dx9::D3DPRESENT_PARAMETERS* params) {
  dx9::dev_Reset(Ptr(), params);
}

void Direct3DDevice9::SetPixelShaderConstantF(std::uint32_t first, const float* data,
                                              std::uint32_t count) {
  dx9::dev_SetPixelShaderConstantF(Ptr(), first, data, count);
}

void Direct3DDevice9::SetVertexShaderConstantF(std::uint32_t first, const float* data,
                                               std::uint32_t count) {
  dx9::dev_SetVertexShaderConstantF(Ptr(), first, data, count);
}

void Direct3DDevice9::SetVertexDeclaration(const Ref<Direct3DVertexDeclaration>& decl) {
  dx9::dev_SetVertexDeclaration(Ptr(), PtrOf(decl));
}

Ref<Direct3DVertexDeclaration> Direct3DDevice9::CreateVertexDeclaration(
    const dx9::D3DVERTEXELEMENT9* elements) {
  dx9::Handle handle = 0;
  dx9::dev_CreateVertexDeclaration(Ptr(), elements, &handle);
  if (handle == 0) Refused("a vertex declaration", "");
  return Wrap<Direct3DVertexDeclaration>(handle);
}

void Direct3DDevice9::SetVertexShader(const Ref<Direct3DVertexShader9>& shader) {
  dx9::dev_SetVertexShader(Ptr(), PtrOf(shader));
}

Ref<Direct3DVertexShader9> Direct3DDevice9::CreateVertexShader(const std::string& path) {
  return ShaderFromFile<Direct3DVertexShader9, dx9::dev_CreateVertexShader>(Ptr(), path,
                                                                            "the vertex shader");
}

void Direct3DDevice9::SetPixelShader(const Ref<Direct3DPixelShader9>& shader) {
  dx9::dev_SetPixelShader(Ptr(), PtrOf(shader));
}

Ref<Direct3DPixelShader9> Direct3DDevice9::CreatePixelShader(const std::string& path) {
  return ShaderFromFile<Direct3DPixelShader9, dx9::dev_CreatePixelShader>(Ptr(), path,
                                                                          "the pixel shader");
}

void Direct3DDevice9::SetDepthStencilSurface(const Ref<Direct3DSurface9>& surface) {
  if (!surface) return;
  dx9::dev_SetDepthStencilSurface(Ptr(), surface->Ptr());
}

Ref<Direct3DSurface9> Direct3DDevice9::GetDepthStencilSurface() {
  dx9::Handle handle = 0;
  dx9::dev_GetDepthStencilSurface(Ptr(), &handle);
  return Wrap<Direct3DSurface9>(handle);
}

void Direct3DDevice9::SetRenderTarget(std::uint32_t index, const Ref<Direct3DSurface9>& surface) {
  if (!surface) return;
  dx9::dev_SetRenderTarget(Ptr(), index, surface->Ptr());
}

Ref<Direct3DSurface9> Direct3DDevice9::GetRenderTarget(std::uint32_t index) {
  dx9::Handle handle = 0;
  dx9::dev_GetRenderTarget(Ptr(), index, &handle);
  return Wrap<Direct3DSurface9>(handle);
}

Ref<Direct3DSurface9> Direct3DDevice9::CreateDepthStencilSurface(
    std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t multiSample,
    std::uint32_t multiSampleQuality, bool discard) {
  dx9::Handle handle = 0;
  dx9::dev_CreateDepthStencilSurface(Ptr(), width, height, format, multiSample, multiSampleQuality,
                                     discard ? 1 : 0, &handle);
  return Wrap<Direct3DSurface9>(handle);
}

Ref<Direct3DTexture9> Direct3DDevice9::CreateTexture(std::uint32_t width, std::uint32_t height,
                                                     std::uint32_t levels, std::uint32_t usage,
                                                     std::uint32_t format, std::uint32_t pool) {
  dx9::Handle handle = 0;
  dx9::dev_CreateTexture(Ptr(), width, height, levels, usage, format, pool, &handle);
  return Wrap<Direct3DTexture9>(handle);
}

void Direct3DDevice9::DrawPrimitive(std::uint32_t type, std::uint32_t startVertex,
                                    std::uint32_t primitiveCount) {
  dx9::dev_DrawPrimitive(Ptr(), type, startVertex, primitiveCount);
}

void Direct3DDevice9::DrawPrimitiveUp(std::uint32_t type, std::uint32_t primitiveCount,
                                      const void* vertices, std::uint32_t stride) {
  dx9::dev_DrawPrimitiveUp(Ptr(), type, primitiveCount, vertices, stride);
}

void Direct3DDevice9::DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex,
                                           std::uint32_t minIndex, std::uint32_t vertexCount,
                                           std::uint32_t startIndex, std::uint32_t primitiveCount) {
  dx9::dev_DrawIndexedPrimitive(Ptr(), type, baseVertex, minIndex, vertexCount, startIndex,
                                primitiveCount);
}

void Direct3DDevice9::DrawIndexedPrimitiveUp(std::uint32_t type, std::uint32_t minIndex,
                                             std::uint32_t vertexCount,
                                             std::uint32_t primitiveCount, const void* indices,
                                             std::uint32_t indexFormat, const void* vertices,
                                             std::uint32_t stride) {
  dx9::dev_DrawIndexedPrimitiveUp(Ptr(), type, minIndex, vertexCount, primitiveCount, indices,
                                  indexFormat, vertices, stride);
}

void Direct3DDevice9::SetIndices(const Ref<Direct3DIndexBuffer9>& buffer) {
  if (!buffer) return;
  dx9::dev_SetIndices(Ptr(), buffer->Ptr());
}

Ref<Direct3DIndexBuffer9> Direct3DDevice9::CreateIndexBuffer(std::uint32_t length,
                                                             std::uint32_t usage,
                                                             std::uint32_t format,
                                                             std::uint32_t pool) {
  dx9::Handle handle = 0;
  dx9::dev_CreateIndexBuffer(Ptr(), length, usage, format, pool, &handle);
  return Wrap<Direct3DIndexBuffer9>(handle);
}

void Direct3DDevice9::SetSamplerState(std::uint32_t sampler, std::uint32_t type,
                                      std::uint32_t value) {
  dx9::dev_SetSamplerState(Ptr(), sampler, type, value);
}

void Direct3DDevice9::SetTexture(std::uint32_t stage, const Ref<Direct3DTexture9>& texture) {
  dx9::dev_SetTexture(Ptr(), stage, PtrOf(texture));
}

void Direct3DDevice9::SetRenderState(std::uint32_t state, std::uint32_t value) {
  dx9::dev_SetRenderState(Ptr(), state, value);
}

void Direct3DDevice9::SetStreamSource(std::uint32_t stream,
                                      const Ref<Direct3DVertexBuffer9>& buffer,
                                      std::uint32_t offset, std::uint32_t stride) {
  if (!buffer) return;
  dx9::dev_SetStreamSource(Ptr(), stream, buffer->Ptr(), offset, stride);
}

Ref<Direct3DVertexBuffer9> Direct3DDevice9::CreateVertexBuffer(std::uint32_t length,
                                                               std::uint32_t usage,
                                                               std::uint32_t fvf,
                                                               std::uint32_t pool) {
  dx9::Handle handle = 0;
  dx9::dev_CreateVertexBuffer(Ptr(), length, usage, fvf, pool, &handle);
  return Wrap<Direct3DVertexBuffer9>(handle);
}

void Direct3DDevice9::Clear(std::uint32_t flags, std::uint32_t color, float z,
                            std::uint32_t stencil) {
  dx9::dev_Clear(Ptr(), flags, color, z, stencil);
}

bool Direct3DDevice9::BeginScene() {
  return dx9::dev_BeginScene(Ptr()) != 0;
}

void Direct3DDevice9::EndScene() {
  dx9::dev_EndScene(Ptr());
}

void Direct3DDevice9::Present() {
  dx9::dev_Present(Ptr());
}

Ref<Direct3DDevice9> Direct3D9::CreateDevice(platform::HWND window, std::uint32_t behaviorFlags,
                                             dx9::D3DPRESENT_PARAMETERS* params) {
  dx9::Handle handle = 0;
  dx9::d3d_CreateDevice(Ptr(), window, behaviorFlags, params, &handle);
  return Wrap<Direct3DDevice9>(handle);
}

}  // namespace render
