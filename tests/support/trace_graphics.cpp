// The trace graphics fixture.
#include "support/trace_graphics.h"

#include <gmock/gmock.h>

#include "render/device_setup.h"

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
  return render::WindowPresentParameters(640, 480, interval);
}

dx9::Handle TraceGraphicsTest::Device() {
  if (device_ != 0) return device_;
  dx9::d3d_Create(&d3d_);
  dx9::D3DPRESENT_PARAMETERS p = Params();
  dx9::d3d_CreateDevice(d3d_, 0, dx9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_);
  return device_;
}

}  // namespace testsupport
