// The application's random sequence and the vertex-declaration constructors.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "core/shared_routines.h"

namespace {

TEST(NextRandom, FirstValuesOfARun) {
  core::ResetRandomSeed();
  const double expected[] = {0.737, 0.019418, 0.01851525, 0.95932904, 0.13755836};
  for (double e : expected) EXPECT_NEAR(core::NextRandom(), e, 1e-7);
}

TEST(NextRandom, ValuesFromTheFirstFoldOnAndAllInRange) {
  core::ResetRandomSeed();
  // The seed first exceeds the threshold at call 45 and is folded. Of the calls below, 899289
  // brings the seed closest above the threshold (by 0.051) and is folded, 1704475 closest
  // below it (by 0.016) and is not; 94103 and 295884 come near sooner. A threshold moved up by
  // 0.06 or down by 0.02 changes one of them. These values of the sequence were worked out
  // apart from the code, in double precision.
  const std::map<int, double> expected = {
      {44, 0.14422838},      {45, 0.39238651},     {46, 0.44259587},     {47, 0.79857097},
      {100, 0.93982892},     {200, 0.09639998},    {94103, 0.50769931},  {94104, 0.26411690},
      {295884, 0.24380522},  {295885, 0.79687360}, {899289, 0.34587937}, {899290, 0.05148550},
      {1704475, 0.32997493}, {1704476, 0.83243819}};
  for (int call = 1; call <= 1704476; ++call) {
    const double v = core::NextRandom();
    ASSERT_GE(v, 0.0) << call;
    ASSERT_LT(v, 1.0) << call;
    if (auto e = expected.find(call); e != expected.end()) {
      EXPECT_NEAR(v, e->second, 1e-7) << call;
    }
  }
}

TEST(NextRandom, TwoRunsGiveTheSameSequence) {
  core::ResetRandomSeed();
  double first[50];
  for (double& v : first) v = core::NextRandom();
  core::ResetRandomSeed();
  for (double v : first) EXPECT_EQ(core::NextRandom(), v);
}

TEST(VertexElement, LayoutAndEnd) {
  dx9::D3DVERTEXELEMENT9 e = core::VertexElement(1, 0x1234, 2, 0, 3, 4);
  unsigned char bytes[8];
  std::memcpy(bytes, &e, 8);
  const unsigned char expected[8] = {1, 0, 0x34, 0x12, 2, 0, 3, 4};
  EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
  dx9::D3DVERTEXELEMENT9 end = core::VertexElementEnd();
  EXPECT_EQ(end.Stream, 0xFF);
  EXPECT_EQ(end.Offset, 0);
  EXPECT_EQ(end.Type, 17);
  EXPECT_EQ(end.Method | end.Usage | end.UsageIndex, 0);
  dx9::Vec4 c = core::MakeVec4(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(c.w, 0.4f);
  EXPECT_EQ(core::MakeVec3(1, 2, 3).y, 2.0f);
}

}  // namespace
