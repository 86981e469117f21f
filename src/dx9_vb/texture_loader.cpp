// The D3DX texture loader: a picture file decoded by format from its contents (JPEG and PNG
// by gdk-pixbuf's libjpeg and libpng readers, BMP and TGA by stb_image), converted to 32-bit
// ARGB, sized, colour-keyed, and given a box-filtered mip chain. Pictures named ahead decode
// on worker threads (each on its own, touching nothing else) and are taken on the caller's.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <map>
#include <system_error>

#include "dx9_vb/objects.h"

namespace dx9 {

namespace {

constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr int kMaxSize = 16384;
// At most 64 MiB of texels (4096 x 4096): a small file can claim any size within kMaxSize,
// and decoding allocates for what it claims.
constexpr std::size_t kMaxTexels = std::size_t(1) << 24;

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> argb;  // top row first
};

bool SizeAllowed(int w, int h) {
  return w > 0 && h > 0 && w <= kMaxSize && h <= kMaxSize &&
         std::size_t(w) * std::size_t(h) <= kMaxTexels;
}

// JPEG and PNG (type "jpeg" or "png") through libjpeg and libpng: stb_image's JPEG reader
// trusts the Huffman data of a file and writes past its tables on a corrupt one, its PNG
// reader copies through a null pointer on an empty data chunk. A picture that claims too
// large a size is refused before the decoder allocates for it: a size of 0 x 0 stops it.
bool DecodeWithPixbuf(const std::vector<unsigned char>& bytes, const char* type, Picture* picture) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
  if (loader == nullptr) return false;
  bool allowed = true;
  g_signal_connect(loader, "size-prepared",
                   G_CALLBACK(+[](GdkPixbufLoader* self, int w, int h, gpointer allowedFlag) {
                     if (SizeAllowed(w, h)) return;
                     *static_cast<bool*>(allowedFlag) = false;
                     gdk_pixbuf_loader_set_size(self, 0, 0);
                   }),
                   &allowed);
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);  // always, even after a failure
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);      // owned by the loader
  bool ok = written && closed && allowed && pixbuf != nullptr &&
            gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB &&
            gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
            SizeAllowed(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
  if (ok) {
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    picture->width = std::uint32_t(w);
    picture->height = std::uint32_t(h);
    picture->argb.resize(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const guchar* p = pixels + std::size_t(y) * stride + std::size_t(x) * channels;
        picture->argb[std::size_t(y) * w + x] = std::uint32_t(alpha ? p[3] : 0xFF) << 24 |
                                                std::uint32_t(p[0]) << 16 |
                                                std::uint32_t(p[1]) << 8 | p[2];
      }
    }
  }
  g_object_unref(loader);
  return ok;
}

bool Decode(const char* path, Picture* picture) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size <= 0 || std::size_t(size) > kMaxFileBytes) return false;
  file.seekg(0);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
  // Whatever stb_image could take for a JPEG (a first byte 0xFF: it skips any further 0xFF
  // before the start marker) or a PNG goes to libjpeg or libpng.
  if (bytes[0] == 0xFF) return DecodeWithPixbuf(bytes, "jpeg", picture);
  static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin()))
    return DecodeWithPixbuf(bytes, "png", picture);
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels) ||
      !SizeAllowed(w, h)) {
    return false;
  }
  unsigned char* rgba =
      stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (rgba == nullptr) return false;
  picture->width = std::uint32_t(w);
  picture->height = std::uint32_t(h);
  picture->argb.resize(std::size_t(w) * h);
  for (std::size_t i = 0; i < picture->argb.size(); ++i) {
    const unsigned char* p = rgba + i * 4;
    picture->argb[i] =
        std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }
  stbi_image_free(rgba);
  return true;
}

// Nearest-texel resampling to an explicitly requested size.
Picture Resample(const Picture& in, std::uint32_t width, std::uint32_t height) {
  Picture out{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint32_t sy = std::uint32_t(std::uint64_t(y) * in.height / height);
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t sx = std::uint32_t(std::uint64_t(x) * in.width / width);
      out.argb[std::size_t(y) * width + x] = in.argb[std::size_t(sy) * in.width + sx];
    }
  }
  return out;
}

// The next level: each texel the rounded average of the (up to) 2 x 2 texels above it.
Picture HalfSize(const Picture& in) {
  Picture out{std::max(1u, in.width / 2), std::max(1u, in.height / 2), {}};
  out.argb.resize(std::size_t(out.width) * out.height);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      std::uint32_t x0 = std::min(2 * x, in.width - 1), x1 = std::min(2 * x + 1, in.width - 1);
      std::uint32_t y0 = std::min(2 * y, in.height - 1), y1 = std::min(2 * y + 1, in.height - 1);
      std::uint32_t texels[4] = {
          in.argb[std::size_t(y0) * in.width + x0], in.argb[std::size_t(y0) * in.width + x1],
          in.argb[std::size_t(y1) * in.width + x0], in.argb[std::size_t(y1) * in.width + x1]};
      std::uint32_t result = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t sum = 2;
        for (std::uint32_t t : texels) sum += (t >> shift) & 0xFF;
        result |= (sum / 4) << shift;
      }
      out.argb[std::size_t(y) * out.width + x] = result;
    }
  }
  return out;
}

struct Decoded {
  bool ok = false;
  Picture picture;
};

// Pictures being decoded ahead, by path; only the calling thread touches the table.
std::map<std::string, std::future<Decoded>>& Prefetched() {
  static auto* table = new std::map<std::string, std::future<Decoded>>;
  return *table;
}

// The picture decoded ahead for path, else decoded now.
bool TakeOrDecode(const char* path, Picture* picture) {
  auto it = Prefetched().find(path);
  if (it == Prefetched().end()) return Decode(path, picture);
  Decoded decoded = it->second.get();
  Prefetched().erase(it);
  *picture = std::move(decoded.picture);
  return decoded.ok;
}

bool FromFile(std::uint32_t requested) {
  return requested == 0 || requested == D3DX_DEFAULT || requested == D3DX_DEFAULT_NONPOW2;
}

}  // namespace

HRESULT D3DX_CreateTextureFromFileEx(Handle dev, const char* path, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t levels,
                                     std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                     std::uint32_t filter, std::uint32_t mipFilter,
                                     std::uint32_t colorKey, void* srcInfo, void* palette,
                                     Handle* out) {
  if (out != nullptr) *out = 0;
  trace::Call* call = detail::Record(
      "D3DX_CreateTextureFromFileEx",
      {double(dev), double(width), double(height), double(levels), double(usage), double(format),
       double(pool), double(filter), double(mipFilter), double(colorKey)});
  if (call != nullptr && path != nullptr) call->text = path;
  Object* device = Reg().FindDevice(dev, "D3DX_CreateTextureFromFileEx");
  if (device == nullptr || path == nullptr || srcInfo != nullptr || palette != nullptr ||
      (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) ||
      (usage & D3DUSAGE_RENDERTARGET) != 0) {
    detail::Deliver(out, 0, call);
    return D3DERR_INVALIDCALL;
  }
  Picture picture;
  if (!TakeOrDecode(path, &picture)) {
    Reg().lastError() = std::string("cannot read a picture from ") + path;
    detail::Deliver(out, 0, call);
    return D3DXERR_INVALIDDATA;
  }
  std::uint32_t w = FromFile(width) ? picture.width : std::min<std::uint32_t>(width, kMaxSize);
  std::uint32_t h = FromFile(height) ? picture.height : std::min<std::uint32_t>(height, kMaxSize);
  if (w != picture.width || h != picture.height) picture = Resample(picture, w, h);
  if (colorKey != 0) {
    for (std::uint32_t& texel : picture.argb) {
      if (texel == colorKey) texel = 0;
    }
  }
  std::uint32_t full = 1;
  for (std::uint32_t size = std::max(w, h); size > 1; size >>= 1) ++full;
  Object& texture =
      Reg().Add(Kind::Texture, dev, std::string("D3DX_CreateTextureFromFileEx(") + path + ")");
  texture.width = w;
  texture.height = h;
  texture.levels = FromFile(levels) ? full : std::min(levels, full);
  texture.usage = usage;
  texture.format = format;
  texture.pool = pool;
  texture.surfaces.assign(texture.levels, 0);
  std::string error;
  if (!Reg().driver().CreateResource(*device, texture, &error)) {
    Reg().lastError() = error;
    Reg().Release(texture.handle, Kind::Texture, "D3DX_CreateTextureFromFileEx");
    detail::Deliver(out, 0, call);
    return D3DERR_INVALIDCALL;
  }
  for (std::uint32_t level = 0; level < texture.levels; ++level) {
    if (level > 0) picture = HalfSize(picture);
    RECT rect{0, 0, std::int32_t(picture.width), std::int32_t(picture.height)};
    Reg().driver().WriteLevel(texture, level, rect, picture.argb.data());
  }
  detail::Deliver(out, texture.handle, call);
  return D3D_OK;
}

void D3DX_PrefetchPictureFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (Prefetched().count(path) != 0) continue;
    try {
      Prefetched()[path] = std::async(std::launch::async, [path] {
        Decoded decoded;
        decoded.ok = Decode(path.c_str(), &decoded.picture);
        return decoded;
      });
    } catch (const std::system_error&) {
      // No thread to be had: the rest decode when their textures are made.
      Prefetched().erase(path);
      return;
    }
  }
}

}  // namespace dx9
