// The application's random sequence and the vertex-declaration constructors.
#include <gtest/gtest.h>

#include <cstring>

#include "app/modMain.h"

namespace {

TEST(NextRandom, FirstValuesOfARun) {
  app::ResetRandomSeed();
  const double expected[] = {0.737, 0.019418, 0.01851525, 0.95932904, 0.13755836};
  for (double e : expected) EXPECT_NEAR(app::NextRandom(), e, 1e-7);
}

TEST(NextRandom, SeedFoldsFirstAtCall45AndStaysInRange) {
  app::ResetRandomSeed();
  // Replay the seed alongside to find the first fold; every value lies in [0, 1).
  double seed = 0;
  int firstFold = 0;
  for (int call = 1; call <= 10000; ++call) {
    seed = seed * 1.314 + 1.737;
    if (seed > 983732.3456) {
      if (firstFold == 0) firstFold = call;
      seed *= 0.3141;
    }
    double v = app::NextRandom();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
  EXPECT_EQ(firstFold, 45);
}

TEST(NextRandom, TwoRunsGiveTheSameSequence) {
  app::ResetRandomSeed();
  double first[50];
  for (double& v : first) v = app::NextRandom();
  app::ResetRandomSeed();
  for (double v : first) EXPECT_EQ(app::NextRandom(), v);
}

TEST(VertexElement, LayoutAndEnd) {
  dx9::D3DVERTEXELEMENT9 e = app::VertexElement(1, 0x1234, 2, 0, 3, 4);
  unsigned char bytes[8];
  std::memcpy(bytes, &e, 8);
  const unsigned char expected[8] = {1, 0, 0x34, 0x12, 2, 0, 3, 4};
  EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
  dx9::D3DVERTEXELEMENT9 end = app::VertexElementEnd();
  EXPECT_EQ(end.Stream, 0xFF);
  EXPECT_EQ(end.Offset, 0);
  EXPECT_EQ(end.Type, 17);
  EXPECT_EQ(end.Method | end.Usage | end.UsageIndex, 0);
  dx9::Vec4 c = app::MakeVec4(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(c.w, 0.4f);
  EXPECT_EQ(app::MakeVec3(1, 2, 3).y, 2.0f);
}

}  // namespace
