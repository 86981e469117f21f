// The flat functions that create, fill, bind as targets and release buffers, textures and
// surfaces.
#include <algorithm>
#include <cstring>

#include "dx9_vb/objects.h"

namespace dx9 {

namespace {

// Largest buffer and texture the device accepts: counts read from files stay bounded.
constexpr std::uint32_t kMaxBufferBytes = 256u << 20;
constexpr std::uint32_t kMaxTextureSize = 16384;

std::uint32_t FullChain(std::uint32_t width, std::uint32_t height) {
  std::uint32_t levels = 1;
  for (std::uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
  return levels;
}

// Creates a resource object, lets the driver back it, delivers the handle (0 on refusal).
template <typename Fill>
void CreateResource(Handle dev, Kind kind, const char* name, std::initializer_list<double> args,
                    Handle* out, Fill fill) {
  if (out != nullptr) *out = 0;
  trace::Call* call = Record(name, args);
  Object* device = Reg().FindDevice(dev, name);
  if (device == nullptr) return Deliver(out, 0, call);
  Object& object = Reg().Add(kind, dev, Describe(name, args));
  std::string error;
  if (!fill(object, &error) || !Reg().driver().CreateResource(*device, object, &error)) {
    Reg().lastError() = std::string(name) + ": " + error;
    Reg().Release(object.handle, kind, name);
    return Deliver(out, 0, call);
  }
  Deliver(out, object.handle, call);
}

std::int32_t SetBufferData(Handle buffer, std::uint32_t offset, std::uint32_t bytes,
                           const void* source, std::uint32_t flags, Kind kind, const char* name) {
  trace::Call* call = Record(name, {double(buffer), double(offset), double(bytes), double(flags)});
  if (call != nullptr && kind == Kind::VertexBuffer && source != nullptr && bytes % 4 == 0 &&
      bytes <= kMaxBufferBytes) {
    const float* f = static_cast<const float*>(source);
    call->floats.assign(f, f + bytes / 4);
  }
  Object* object = Reg().Find(buffer, kind, name);
  if (object == nullptr) return 0;
  if (source == nullptr || std::uint64_t(offset) + bytes > object->length) {
    Reg().Error(std::string(name) + ": " + std::to_string(bytes) + " bytes at " +
                std::to_string(offset) + " do not fit into " + std::to_string(object->length));
    return 0;
  }
  if (kind == Kind::IndexBuffer) {
    std::memcpy(object->indexCopy.data() + offset, source, bytes);
    std::uint32_t size = object->indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    std::uint32_t largest = 0;
    for (std::size_t at = 0; at + size <= object->indexCopy.size(); at += size) {
      std::uint32_t index = 0;
      std::memcpy(&index, object->indexCopy.data() + at, size);
      largest = std::max(largest, index);
    }
    object->maxIndex = largest;
  }
  Reg().driver().WriteBuffer(*object, offset, bytes, source);
  return 1;
}

bool IsColorFormat(std::uint32_t format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R32F;
}

// Why a texture of this usage and format cannot be made ("" when it can): a colour format;
// DF16 as a depth-stencil texture; the memoryless format as a render target.
std::string TextureFault(std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                         std::uint32_t levels) {
  const bool depth = (usage & D3DUSAGE_DEPTHSTENCIL) != 0;
  const bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
  const bool ok = depth ? format == D3DFMT_DF16 && !target
                        : IsColorFormat(format) || (format == D3DFMT_NULL && target);
  if (!ok)
    return "format " + std::to_string(format) + " is not supported with usage " +
           std::to_string(usage);
  if ((depth || target) && pool != D3DPOOL_DEFAULT)
    return "render targets and depth textures live in the default pool";
  if ((depth || format == D3DFMT_NULL) && levels > 1)
    return "depth textures and memoryless targets have one level";
  return "";
}

}  // namespace

void dev_CreateVertexBuffer(Handle dev, std::uint32_t length, std::uint32_t usage,
                            std::uint32_t fvf, std::uint32_t pool, Handle* out) {
  CreateResource(dev, Kind::VertexBuffer, "dev_CreateVertexBuffer",
                 {double(dev), double(length), double(usage), double(fvf), double(pool)}, out,
                 [&](Object& o, std::string* error) {
                   if (length == 0 || length > kMaxBufferBytes) {
                     *error = "length " + std::to_string(length) + " is outside 1 byte to 256 MiB";
                     return false;
                   }
                   o.length = length;
                   o.usage = usage;
                   o.pool = pool;
                   return true;
                 });
}

void dev_CreateIndexBuffer(Handle dev, std::uint32_t length, std::uint32_t usage,
                           std::uint32_t format, std::uint32_t pool, Handle* out) {
  CreateResource(dev, Kind::IndexBuffer, "dev_CreateIndexBuffer",
                 {double(dev), double(length), double(usage), double(format), double(pool)}, out,
                 [&](Object& o, std::string* error) {
                   if (length == 0 || length > kMaxBufferBytes) {
                     *error = "length " + std::to_string(length) + " is outside 1 byte to 256 MiB";
                     return false;
                   }
                   if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
                     *error = "index format " + std::to_string(format);
                     return false;
                   }
                   o.length = length;
                   o.usage = usage;
                   o.pool = pool;
                   o.indexFormat = format;
                   o.indexCopy.assign(length, 0);
                   return true;
                 });
}

void dev_CreateTexture(Handle dev, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                       std::uint32_t usage, std::uint32_t format, std::uint32_t pool, Handle* out) {
  CreateResource(
      dev, Kind::Texture, "dev_CreateTexture",
      {double(dev), double(width), double(height), double(levels), double(usage), double(format),
       double(pool)},
      out, [&](Object& o, std::string* error) {
        if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
          *error = "size " + std::to_string(width) + " x " + std::to_string(height);
          return false;
        }
        *error = TextureFault(usage, format, pool, levels);
        if (!error->empty()) return false;
        const bool single = format == D3DFMT_DF16 || format == D3DFMT_NULL;
        std::uint32_t full = single ? 1 : FullChain(width, height);
        o.width = width;
        o.height = height;
        o.levels = levels == 0 ? full : std::min(levels, full);
        o.usage = usage;
        o.format = format;
        o.pool = pool;
        o.surfaces.assign(o.levels, 0);
        return true;
      });
}

void dev_CreateDepthStencilSurface(Handle dev, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t format, std::uint32_t multiSample,
                                   std::uint32_t multiSampleQuality, std::int32_t discard,
                                   Handle* out) {
  CreateResource(
      dev, Kind::Surface, "dev_CreateDepthStencilSurface",
      {double(dev), double(width), double(height), double(format), double(multiSample),
       double(multiSampleQuality), double(discard)},
      out, [&](Object& o, std::string* error) {
        if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
          *error = "size " + std::to_string(width) + " x " + std::to_string(height);
          return false;
        }
        if (format != D3DFMT_D24S8 && format != D3DFMT_D24X8) {
          *error = "depth format " + std::to_string(format) + " is not supported";
          return false;
        }
        o.width = width;
        o.height = height;
        o.format = format;
        o.usage = D3DUSAGE_DEPTHSTENCIL;
        o.pool = D3DPOOL_DEFAULT;
        return true;
      });
}

void dev_GetRenderTarget(Handle dev, std::uint32_t index, Handle* out) {
  if (out != nullptr) *out = 0;
  trace::Call* call = Record("dev_GetRenderTarget", {double(dev), double(index)});
  Object* device = Reg().FindDevice(dev, "dev_GetRenderTarget");
  if (device == nullptr || index != 0) return Deliver(out, 0, call);
  Object* target = device->state->renderTarget;
  Reg().AddRef(*target);
  Deliver(out, target->handle, call);
}

void dev_SetRenderTarget(Handle dev, std::uint32_t index, Handle surface) {
  Record("dev_SetRenderTarget", {double(dev), double(index), double(surface)});
  Object* device = Reg().FindDevice(dev, "dev_SetRenderTarget");
  if (device == nullptr) return;
  Object* target = Reg().Find(surface, Kind::Surface, "dev_SetRenderTarget");
  if (target == nullptr) return;
  if (index != 0 || (target->usage & D3DUSAGE_RENDERTARGET) == 0 || target->device != dev) {
    Reg().Error("dev_SetRenderTarget: surface " + std::to_string(surface) +
                " is not a render target of this device, or index " + std::to_string(index) +
                " is not 0");
    return;
  }
  device->state->renderTarget = target;
}

void dev_GetDepthStencilSurface(Handle dev, Handle* out) {
  if (out != nullptr) *out = 0;
  trace::Call* call = Record("dev_GetDepthStencilSurface", {double(dev)});
  Object* device = Reg().FindDevice(dev, "dev_GetDepthStencilSurface");
  if (device == nullptr || device->state->depthStencil == nullptr) return Deliver(out, 0, call);
  Object* depth = device->state->depthStencil;
  Reg().AddRef(*depth);
  Deliver(out, depth->handle, call);
}

void dev_SetDepthStencilSurface(Handle dev, Handle surface) {
  Record("dev_SetDepthStencilSurface", {double(dev), double(surface)});
  Object* device = Reg().FindDevice(dev, "dev_SetDepthStencilSurface");
  if (device == nullptr) return;
  Object* depth = Reg().Find(surface, Kind::Surface, "dev_SetDepthStencilSurface", true);
  if (surface != 0 && depth == nullptr) return;
  if (depth != nullptr && ((depth->usage & D3DUSAGE_DEPTHSTENCIL) == 0 || depth->device != dev)) {
    Reg().Error("dev_SetDepthStencilSurface: surface " + std::to_string(surface) +
                " is not a depth-stencil surface of this device");
    return;
  }
  device->state->depthStencil = depth;
}

void tex_GetSurfaceLevel(Handle texture, std::uint32_t level, Handle* out) {
  if (out != nullptr) *out = 0;
  trace::Call* call = Record("tex_GetSurfaceLevel", {double(texture), double(level)});
  Object* tex = Reg().Find(texture, Kind::Texture, "tex_GetSurfaceLevel");
  if (tex == nullptr || level >= tex->levels) return Deliver(out, 0, call);
  Deliver(out, Reg().SurfaceOf(*tex, level).handle, call);
}

std::uint32_t tex_GetLevelCount(Handle texture) {
  Record("tex_GetLevelCount", {double(texture)});
  Object* tex = Reg().Find(texture, Kind::Texture, "tex_GetLevelCount");
  return tex == nullptr ? 0 : tex->levels;
}

HRESULT tex_GetLevelDesc(Handle texture, std::uint32_t level, D3DSURFACE_DESC* desc) {
  Record("tex_GetLevelDesc", {double(texture), double(level)});
  Object* tex = Reg().Find(texture, Kind::Texture, "tex_GetLevelDesc");
  if (tex == nullptr || desc == nullptr || level >= tex->levels) return D3DERR_INVALIDCALL;
  *desc = D3DSURFACE_DESC{tex->format,
                          D3DRTYPE_SURFACE,
                          tex->usage,
                          tex->pool,
                          0,
                          0,
                          std::max(1u, tex->width >> level),
                          std::max(1u, tex->height >> level)};
  return D3D_OK;
}

std::int32_t vb_SetData(Handle buffer, std::uint32_t offset, std::uint32_t bytes,
                        const void* source, std::uint32_t flags) {
  return SetBufferData(buffer, offset, bytes, source, flags, Kind::VertexBuffer, "vb_SetData");
}

std::int32_t ib_SetData(Handle buffer, std::uint32_t offset, std::uint32_t bytes,
                        const void* source, std::uint32_t flags) {
  return SetBufferData(buffer, offset, bytes, source, flags, Kind::IndexBuffer, "ib_SetData");
}

std::int32_t surf_SetData(Handle surface, const RECT* rect, const void* pixels,
                          std::uint32_t bytes) {
  trace::Call* call = Record("surf_SetData", {double(surface)});
  Object* surf = Reg().Find(surface, Kind::Surface, "surf_SetData");
  if (surf == nullptr) return 0;
  RECT r =
      rect != nullptr ? *rect : RECT{0, 0, std::int32_t(surf->width), std::int32_t(surf->height)};
  if (call != nullptr) {
    for (double v :
         {double(r.left), double(r.top), double(r.right), double(r.bottom), double(bytes)}) {
      call->args.push_back(v);
    }
  }
  bool inside = r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
                std::uint32_t(r.right) <= surf->width && std::uint32_t(r.bottom) <= surf->height;
  std::uint64_t expected = inside ? std::uint64_t(r.right - r.left) * (r.bottom - r.top) * 4 : 0;
  if (surf->container == 0 || !IsColorFormat(surf->format) || !inside || pixels == nullptr ||
      bytes != expected) {
    Reg().Error("surf_SetData: surface " + std::to_string(surface) +
                " is no texture level, or the rectangle or byte count does not fit it");
    return 0;
  }
  // A level surface keeps its texture alive even after the texture's own handle went.
  Object* texture = Reg().Get(surf->container);
  if (texture != nullptr) Reg().driver().WriteLevel(*texture, surf->level, r, pixels);
  return 1;
}

bool surf_ReadPixels(Handle surface, SurfacePixels* out) {
  Object* surf = Reg().Find(surface, Kind::Surface, "surf_ReadPixels");
  if (surf == nullptr || out == nullptr) return false;
  Object* device = Reg().FindDevice(surf->device, "surf_ReadPixels");
  if (device == nullptr) return false;
  return Reg().driver().ReadPixels(*device, *surf, out);
}

void tex_Release(Handle texture) {
  Record("tex_Release", {double(texture)});
  Reg().Release(texture, Kind::Texture, "tex_Release");
}

void surf_Release(Handle surface) {
  Record("surf_Release", {double(surface)});
  Reg().Release(surface, Kind::Surface, "surf_Release");
}

void vb_Release(Handle buffer) {
  Record("vb_Release", {double(buffer)});
  Reg().Release(buffer, Kind::VertexBuffer, "vb_Release");
}

void ib_Release(Handle buffer) {
  Record("ib_Release", {double(buffer)});
  Reg().Release(buffer, Kind::IndexBuffer, "ib_Release");
}

void vs_Release(Handle shader) {
  Record("vs_Release", {double(shader)});
  Reg().Release(shader, Kind::VertexShader, "vs_Release");
}

void ps_Release(Handle shader) {
  Record("ps_Release", {double(shader)});
  Reg().Release(shader, Kind::PixelShader, "ps_Release");
}

void decl_Release(Handle decl) {
  Record("decl_Release", {double(decl)});
  Reg().Release(decl, Kind::Declaration, "decl_Release");
}

}  // namespace dx9
