// The trace graphics fixture.
#include "support/trace_graphics.h"

#include <gmock/gmock.h>

namespace testsupport {

void TraceGraphicsTest::SetUp() {
  ASSERT_TRUE(dx9::SelectBackend(dx9::Backend::Trace))
      << "graphics objects of the gl back end are still alive";
  dx9::trace::Reset();
}

void TraceGraphicsTest::TearDown() {
  if (device_ != 0) dx9::dev_Release(device_);
  if (d3d_ != 0) dx9::d3d_Release(d3d_);
  EXPECT_THAT(dx9::trace::Errors(), ::testing::IsEmpty());
  EXPECT_THAT(dx9::trace::Unreleased(), ::testing::IsEmpty());
  dx9::trace::Reset();
}

dx9::D3DPRESENT_PARAMETERS TraceGraphicsTest::Params(std::uint32_t interval) {
  dx9::D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = 640;
  p.BackBufferHeight = 480;
  p.BackBufferFormat = dx9::D3DFMT_A8R8G8B8;
  p.BackBufferCount = 1;
  p.SwapEffect = dx9::D3DSWAPEFFECT_DISCARD;
  p.Windowed = 1;
  p.EnableAutoDepthStencil = 1;
  p.AutoDepthStencilFormat = dx9::D3DFMT_D24S8;
  p.PresentationInterval = interval;
  return p;
}

dx9::Handle TraceGraphicsTest::Device() {
  if (device_ != 0) return device_;
  dx9::d3d_Create(&d3d_);
  dx9::D3DPRESENT_PARAMETERS p = Params();
  dx9::d3d_CreateDevice(d3d_, 0, dx9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_);
  return device_;
}

}  // namespace testsupport
