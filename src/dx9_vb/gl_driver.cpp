// The OpenGL driver. Until it lands, it refuses every device with a clear reason.
#include "dx9_vb/objects.h"

namespace dx9::detail {

namespace {

class UnbuiltGlDriver final : public Driver {
 public:
  bool CreateDevice(Object&, std::string* error) override {
    *error = "the OpenGL back end is not built yet (use TARVEL_GRAPHICS=trace)";
    return false;
  }
  void DestroyDevice(Object&) override {}
  void ResetDevice(Object&) override {}
  bool CreateResource(Object&, Object&, std::string*) override { return false; }
  void DestroyResource(Object&) override {}
  void WriteBuffer(Object&, std::uint32_t, std::uint32_t, const void*) override {}
  void WriteLevel(Object&, std::uint32_t, const RECT&, const void*) override {}
  void Clear(Object&, std::uint32_t, std::uint32_t, float, std::uint32_t) override {}
  void Draw(Object&, const DrawCall&) override {}
  void Present(Object&) override {}
  bool ReadPixels(Object&, Object&, SurfacePixels*) override { return false; }
};

}  // namespace

std::unique_ptr<Driver> MakeGlDriver() {
  return std::make_unique<UnbuiltGlDriver>();
}

}  // namespace dx9::detail
