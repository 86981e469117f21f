// The graphics half of dx9_vb: Direct3D 9 and the D3DX texture loader as flat functions over
// 32-bit handles, with two back ends behind them.
//
// Handles: 0 = none. Every object has a reference count: creating functions deliver a new
// handle with one reference in their last out-argument (left 0 on failure); Get functions
// (tex_GetSurfaceLevel, dev_GetRenderTarget, dev_GetDepthStencilSurface) deliver the object's
// handle with one more reference; each reference is given back with the kind's _Release.
// Releasing 0 does nothing. A handle of the wrong kind, a released handle or an over-release is
// a handle-rule error: the call does nothing and the error is recorded (trace::Errors(); the
// gl back end also prints it). A texture lives while one of its level surfaces does.
// Bindings (textures, buffers, shaders, targets) hold no reference: releasing a bound object
// unbinds it (a released render target 0 falls back to the back buffer).
//
// Back ends, chosen before the first device is created:
// - gl (the default): OpenGL 3.3 core through libepoxy, in the context the platform makes on
//   the device window (platform::CreateGlWindow: SDL's GL on X11, EGL on Wayland). Drawing
//   goes to an off-screen back buffer that dev_Present shows on the window; Direct3D's
//   conventions hold (depth 0..1, clockwise front faces, v = 0 at the top of textures and
//   render targets). One device at a time.
// - trace: no drawing; every call is recorded with its arguments for tests (dx9_vb/trace.h).
// The environment variable TARVEL_GRAPHICS (read at the first call) selects one: "gl" or
// "trace". SelectBackend overrides it. TARVEL_GRAPHICS_NO_CLIP_CONTROL=1 (read at device
// creation) makes the gl back end keep Direct3D's conventions as on a GL without
// glClipControl (tests of that path).
//
// Device loss: GL never loses the device, so dev_TestCooperativeLevel reports D3D_OK. For tests
// SimulateDeviceLoss makes it report D3DERR_DEVICELOST once and then D3DERR_DEVICENOTRESET until
// dev_Reset; the environment variable TARVEL_GRAPHICS_LOSE_DEVICE=N does the same after the Nth
// dev_Present (whole-program tests). TARVEL_REPORT_FIRST_PRESENT set makes the first dev_Present
// of the process write "tarvel: first frame presented at monotonic SECONDS" (CLOCK_MONOTONIC) to
// standard error, for start-up benchmarks. dev_Reset keeps managed-pool resources; default-pool
// resources (render targets, depth surfaces, extra references to the back buffer) must be
// released before it, else the reset still happens and a handle-rule error is recorded.
//
// Shaders are GLSL text in the format of dx9_vb/shader_prelude.h. A shader or declaration the
// device refuses yields handle 0 and LastError() says why (the GL info log).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dx9_vb/d3d9_types.h"
#include "platform/types.h"

namespace dx9 {

using Handle = std::uint32_t;
using HRESULT = std::int32_t;

enum class Backend { Gl, Trace };

// Chooses the back end; false (nothing changes) while objects of the current one live.
bool SelectBackend(Backend backend);
Backend CurrentBackend();

// Why the last creating call gave 0 (shader info log, declaration fault, no GL 3.3, ...).
const std::string& LastError();

// Makes every device lost (see above).
void SimulateDeviceLoss();

// Read-back of a render target or texture level (tests, screenshots): width x height pixels,
// top row first. A8R8G8B8/X8R8G8B8 surfaces fill argb (0xAARRGGBB), R32F surfaces fill r.
// False on the trace back end, for depth surfaces and bad handles.
struct SurfacePixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t format = 0;
  std::vector<std::uint32_t> argb;
  std::vector<float> r;
};
bool surf_ReadPixels(Handle surface, SurfacePixels* out);

// Direct3D object.
void d3d_Create(Handle* out);
void d3d_CreateDevice(Handle d3d, platform::HWND window, std::uint32_t behaviorFlags,
                      const D3DPRESENT_PARAMETERS* params, Handle* out);
void d3d_Release(Handle d3d);

// Device.
HRESULT dev_Reset(Handle dev, const D3DPRESENT_PARAMETERS* params);
HRESULT dev_TestCooperativeLevel(Handle dev);
void dev_Clear(Handle dev, std::uint32_t flags, std::uint32_t color, float z,
               std::uint32_t stencil);
// Non-zero on success (0 when a scene is already open).
std::int32_t dev_BeginScene(Handle dev);
void dev_EndScene(Handle dev);
void dev_Present(Handle dev);
void dev_SetRenderState(Handle dev, std::uint32_t state, std::uint32_t value);
void dev_SetSamplerState(Handle dev, std::uint32_t sampler, std::uint32_t type,
                         std::uint32_t value);
void dev_SetTexture(Handle dev, std::uint32_t stage, Handle texture);
void dev_SetStreamSource(Handle dev, std::uint32_t stream, Handle buffer, std::uint32_t offset,
                         std::uint32_t stride);
void dev_SetIndices(Handle dev, Handle buffer);
void dev_SetVertexDeclaration(Handle dev, Handle decl);
void dev_SetVertexShader(Handle dev, Handle shader);
void dev_SetPixelShader(Handle dev, Handle shader);
// count registers of 4 floats from data, starting at register first.
void dev_SetVertexShaderConstantF(Handle dev, std::uint32_t first, const float* data,
                                  std::uint32_t count);
void dev_SetPixelShaderConstantF(Handle dev, std::uint32_t first, const float* data,
                                 std::uint32_t count);
void dev_DrawPrimitive(Handle dev, std::uint32_t type, std::uint32_t startVertex,
                       std::uint32_t primitiveCount);
// Draws from caller memory; afterwards stream 0 is unbound (and, for the indexed one, the
// indices), as Direct3D 9 does.
void dev_DrawPrimitiveUp(Handle dev, std::uint32_t type, std::uint32_t primitiveCount,
                         const void* vertices, std::uint32_t stride);
void dev_DrawIndexedPrimitive(Handle dev, std::uint32_t type, std::int32_t baseVertex,
                              std::uint32_t minIndex, std::uint32_t vertexCount,
                              std::uint32_t startIndex, std::uint32_t primitiveCount);
void dev_DrawIndexedPrimitiveUp(Handle dev, std::uint32_t type, std::uint32_t minIndex,
                                std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                const void* indices, std::uint32_t indexFormat,
                                const void* vertices, std::uint32_t stride);
void dev_CreateVertexBuffer(Handle dev, std::uint32_t length, std::uint32_t usage,
                            std::uint32_t fvf, std::uint32_t pool, Handle* out);
void dev_CreateIndexBuffer(Handle dev, std::uint32_t length, std::uint32_t usage,
                           std::uint32_t format, std::uint32_t pool, Handle* out);
// Formats A8R8G8B8, X8R8G8B8 (any pool) and R32F (render targets); levels 0 = full chain.
// Two kinds of one-level default-pool texture serve depth-only passes: usage DEPTHSTENCIL with
// D3DFMT_DF16, whose level surface is a depth-stencil surface (16-bit depth, no stencil)
// and which, bound to a stage, samples as its depth (0..1) in every channel; and usage
// RENDERTARGET with D3DFMT_NULL, a render target without memory (draws into it write no
// colour). Neither reads back.
void dev_CreateTexture(Handle dev, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                       std::uint32_t usage, std::uint32_t format, std::uint32_t pool, Handle* out);
// Formats D24S8 and D24X8; always in the default pool.
void dev_CreateDepthStencilSurface(Handle dev, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t format, std::uint32_t multiSample,
                                   std::uint32_t multiSampleQuality, std::int32_t discard,
                                   Handle* out);
void dev_GetRenderTarget(Handle dev, std::uint32_t index, Handle* out);
void dev_SetRenderTarget(Handle dev, std::uint32_t index, Handle surface);
void dev_GetDepthStencilSurface(Handle dev, Handle* out);
void dev_SetDepthStencilSurface(Handle dev, Handle surface);
// elements ends with the end marker (stream 0xFF, type D3DDECLTYPE_UNUSED), at most 64 before it.
void dev_CreateVertexDeclaration(Handle dev, const D3DVERTEXELEMENT9* elements, Handle* out);
// code/size: the shader file's bytes (GLSL text, see shader_prelude.h).
void dev_CreateVertexShader(Handle dev, const std::uint8_t* code, std::size_t size, Handle* out);
void dev_CreatePixelShader(Handle dev, const std::uint8_t* code, std::size_t size, Handle* out);
void dev_Release(Handle dev);

// Resources.
void tex_GetSurfaceLevel(Handle texture, std::uint32_t level, Handle* out);
std::uint32_t tex_GetLevelCount(Handle texture);
// D3D_OK and the level's description, or D3DERR_INVALIDCALL.
HRESULT tex_GetLevelDesc(Handle texture, std::uint32_t level, D3DSURFACE_DESC* desc);
void tex_Release(Handle texture);
// Copy bytes from source to the buffer at offset; non-zero on success (inside the buffer).
std::int32_t vb_SetData(Handle buffer, std::uint32_t offset, std::uint32_t bytes,
                        const void* source, std::uint32_t flags);
std::int32_t ib_SetData(Handle buffer, std::uint32_t offset, std::uint32_t bytes,
                        const void* source, std::uint32_t flags);
// Writes pixels into a rectangle of a texture level (null rect = the whole level): rows top
// first, tightly packed, 4 bytes per pixel (A8R8G8B8 as 0xAARRGGBB little-endian, or R32F);
// bytes must be the rectangle's size. 1 on success.
std::int32_t surf_SetData(Handle surface, const RECT* rect, const void* pixels,
                          std::uint32_t bytes);
void surf_Release(Handle surface);
void vb_Release(Handle buffer);
void ib_Release(Handle buffer);
void vs_Release(Handle shader);
void ps_Release(Handle shader);
void decl_Release(Handle decl);

// D3DX texture loader: path is a file system path (UTF-8); the picture's format comes from
// its contents (PNG, JPEG, BMP, TGA, GIF, PSD, HDR, PNM). width/height 0 or D3DX_DEFAULT take
// the picture's size (others resample it); levels 0 or D3DX_DEFAULT build the full chain with
// a box filter. Formats A8R8G8B8 and X8R8G8B8. colorKey (non-zero) turns matching opaque
// pixels into transparent black. srcInfo and palette must be null. D3D_OK with a texture, or an
// error with *out = 0 for a missing, unreadable or corrupt file.
HRESULT D3DX_CreateTextureFromFileEx(Handle dev, const char* path, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t levels,
                                     std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                     std::uint32_t filter, std::uint32_t mipFilter,
                                     std::uint32_t colorKey, void* srcInfo, void* palette,
                                     Handle* out);
// Starts reading and decoding these picture files on worker threads while the caller goes on;
// the next D3DX_CreateTextureFromFileEx of one of these paths takes its decoded picture (once)
// instead of reading the file again.
void D3DX_PrefetchPictureFiles(const std::vector<std::string>& paths);

}  // namespace dx9
