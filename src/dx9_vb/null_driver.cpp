// The trace back end's driver: it draws nothing; the front end's record is the result. It
// refuses an empty shader file, so that refusals can be tested.
#include "dx9_vb/objects.h"

namespace dx9::detail {

namespace {

class NullDriver final : public Driver {
 public:
  bool CreateDevice(Object& dev, std::string*) override {
    D3DPRESENT_PARAMETERS& params = dev.state->params;
    // Without a window to measure, a back buffer of size 0 becomes 640 x 480.
    if (params.BackBufferWidth == 0) params.BackBufferWidth = 640;
    if (params.BackBufferHeight == 0) params.BackBufferHeight = 480;
    return true;
  }
  void DestroyDevice(Object&) override {}
  void ResetDevice(Object& dev) override { CreateDevice(dev, nullptr); }
  bool CreateResource(Object&, Object& object, std::string* error) override {
    bool shader = object.kind == Kind::VertexShader || object.kind == Kind::PixelShader;
    if (shader && object.source.ends_with("#line 1\n")) {
      *error = "empty shader file";
      return false;
    }
    return true;
  }
  void DestroyResource(Object&) override {}
  void WriteBuffer(Object&, std::uint32_t, std::uint32_t, const void*) override {}
  void WriteLevel(Object&, std::uint32_t, const RECT&, const void*) override {}
  void Clear(Object&, std::uint32_t, std::uint32_t, float, std::uint32_t) override {}
  void Draw(Object&, const DrawCall&) override {}
  void Present(Object&) override {}
  bool ReadPixels(Object&, Object&, SurfacePixels*) override { return false; }
};

}  // namespace

std::unique_ptr<Driver> MakeNullDriver() {
  return std::make_unique<NullDriver>();
}

}  // namespace dx9::detail
