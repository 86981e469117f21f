// Fuzz target of the texture loader: any bytes (PNG, JPG, BMP, TGA or garbage) give a texture
// or none on the trace device, never a crash, and the handle rules hold. Pictures that claim
// more than 512 x 512 texels are passed over: decoding costs time in proportion to the size
// a picture claims (up to the loader's limit), which is no hang but would trip the fuzzer's
// time limit under its instrumentation.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dx9_vb/dx9_vb.h"
#include "dx9_vb/trace.h"
#include "input_file.h"

namespace {
// A trace device of its own for each input, after the record is emptied: the trace keeps every
// call, and a run of millions of inputs would keep them all (2.5 GB after 2.2 million).
dx9::Handle FreshDevice() {
  dx9::trace::Reset();
  dx9::Handle d3d = 0, dev = 0;
  dx9::d3d_Create(&d3d);
  dx9::D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = 64;
  p.BackBufferHeight = 64;
  p.BackBufferFormat = dx9::D3DFMT_A8R8G8B8;
  p.Windowed = 1;
  dx9::d3d_CreateDevice(d3d, 0, 0x42, &p, &dev);
  return dev;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dx9::SelectBackend(dx9::Backend::Trace);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzsupport::WriteInput("picture.jpg", data, size);
  // The claimed size, read as the loader reads the picture: JPEG and PNG headers by gdk-pixbuf.
  int w = 0, h = 0, channels = 0;
  const bool pixbuf = (size >= 1 && data[0] == 0xFF) ||
                      (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0);
  const bool known = pixbuf ? gdk_pixbuf_get_file_info(path.c_str(), &w, &h) != nullptr
                            : size <= std::size_t(INT32_MAX) &&
                                  stbi_info_from_memory(data, int(size), &w, &h, &channels) != 0;
  if (known && std::int64_t(w) * h > (std::int64_t(1) << 18)) return 0;
  dx9::Handle texture = 0;
  dx9::D3DX_CreateTextureFromFileEx(FreshDevice(), path.c_str(), 0, 0, 0, 0, dx9::D3DFMT_A8R8G8B8,
                                    dx9::D3DPOOL_MANAGED, dx9::D3DX_FILTER_BOX,
                                    dx9::D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &texture);
  dx9::tex_Release(texture);
  if (!dx9::trace::Errors().empty()) std::abort();
  return 0;
}
