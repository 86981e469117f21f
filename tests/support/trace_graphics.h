// A test fixture on the trace graphics back end: it starts from an empty record, offers a
// device, and fails the test for handle-rule errors and for handles left unreleased.
#pragma once
#include <gtest/gtest.h>

#include "dx9_vb/dx9_vb.h"
#include "dx9_vb/trace.h"

namespace testsupport {

class TraceGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A Direct3D object and a device with a 640 x 480 back buffer and automatic D24S8 depth;
  // released by the fixture.
  dx9::Handle Device();
  // The presentation parameters the system uses (640 x 480 unless changed).
  static dx9::D3DPRESENT_PARAMETERS Params(
      std::uint32_t interval = dx9::D3DPRESENT_INTERVAL_IMMEDIATE);

 private:
  dx9::Handle d3d_ = 0;
  dx9::Handle device_ = 0;
};

}  // namespace testsupport
