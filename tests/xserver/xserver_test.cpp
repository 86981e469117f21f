// The private X server that window tests rely on: Xvfb with openbox, and a screenshot.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include "support/xserver.h"

namespace {

TEST(XServer, StartsWithWindowManagerAndTakesAScreenshot) {
  testsupport::XServer x(true, 320, 200);
  ASSERT_TRUE(x.Ok()) << "Xvfb or openbox did not start (are xvfb and openbox installed?)";
  std::string png = "/tmp/tarvel-xserver-test-" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(testsupport::Screenshot(x.Display(), png));
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  stbi_image_free(pixels);
  unlink(png.c_str());
}

}  // namespace
