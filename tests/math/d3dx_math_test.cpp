// D3DX mathematics against values worked out by hand from D3DX's formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "dx9_vb/d3dx_math.h"

namespace {

using namespace dx9;

void ExpectMatrix(const Matrix& got, const float (&want)[4][4], float tol = 1e-5f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(got.m[r][c], want[r][c], tol) << "row " << r << " column " << c;
}

Vec3 TransformPoint(const Vec3& v, const Matrix& m) {
  return Vec3{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
              v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
              v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}

TEST(Matrix, LookAtLHFromFrontOfOrigin) {
  Matrix m;
  MatrixLookAtLH(m, {0, 0, -5}, {0, 0, 0}, {0, 1, 0});
  ExpectMatrix(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}});
}

TEST(Matrix, LookAtLHAlongX) {
  Matrix m;
  MatrixLookAtLH(m, {1, 2, 3}, {4, 2, 3}, {0, 1, 0});
  ExpectMatrix(m, {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {3, -2, -1, 1}});
  Vec3 target = TransformPoint({4, 2, 3}, m);
  EXPECT_NEAR(target.z, 3.0f, 1e-5f);  // straight ahead, three units away
}

TEST(Matrix, LookAtRHLooksDownNegativeZ) {
  Matrix m;
  MatrixLookAtRH(m, {0, 0, -5}, {0, 0, 0}, {0, 1, 0});
  ExpectMatrix(m, {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, -5, 1}});
}

TEST(Matrix, PerspectiveFovLH) {
  Matrix m;
  MatrixPerspectiveFovLH(m, 1.0471977f, 16.0f / 9.0f, 0.1f, 400.0f);
  const float y = 1.7320508f;  // 1 / tan(30 degrees)
  ExpectMatrix(m, {{y * 9.0f / 16.0f, 0, 0, 0},
                   {0, y, 0, 0},
                   {0, 0, 400.0f / 399.9f, 1},
                   {0, 0, -0.1f * 400.0f / 399.9f, 0}});
}

TEST(Matrix, OrthoLH) {
  Matrix m;
  MatrixOrthoLH(m, 256, 256, 0.1f, 256);
  ExpectMatrix(m,
               {{0.0078125f, 0, 0, 0},
                {0, 0.0078125f, 0, 0},
                {0, 0, 1.0f / 255.9f, 0},
                {0, 0, -0.1f / 255.9f, 1}},
               1e-7f);
}

TEST(Matrix, RotationYTurnsXTowardNegativeZ) {
  Matrix m;
  MatrixRotationY(m, 1.5707964f);
  ExpectMatrix(m, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}});
}

TEST(Matrix, ScalingTranslationMultiplyApplyLeftFirst) {
  Matrix s, t, st, ts;
  MatrixScaling(s, 2, 3, 4);
  MatrixTranslation(t, 1, 2, 3);
  MatrixMultiply(st, s, t);
  MatrixMultiply(ts, t, s);
  ExpectMatrix(st, {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}});
  ExpectMatrix(ts, {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {2, 6, 12, 1}});
}

TEST(Matrix, TransposeAndIdentity) {
  Matrix m{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}}, t, i;
  MatrixTranspose(t, m);
  ExpectMatrix(t, {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}});
  MatrixTranspose(m, m);  // in place
  ExpectMatrix(m, {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}});
  MatrixIdentity(i);
  ExpectMatrix(i, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

TEST(Matrix, InverseTimesMatrixIsIdentity) {
  Matrix view, scale, vp, inv, prod;
  MatrixLookAtLH(view, {1, 2, -3}, {12, 5, 8}, {0, 1, 0});
  MatrixScaling(scale, 2, 0.5f, 3);
  MatrixMultiply(vp, scale, view);
  float det = 0;
  ASSERT_TRUE(MatrixInverse(inv, &det, vp));
  EXPECT_NE(det, 0.0f);
  MatrixMultiply(prod, vp, inv);
  ExpectMatrix(prod, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 1e-5f);
}

TEST(Matrix, InverseOfSingularLeavesOutputAlone) {
  Matrix singular{}, out;
  MatrixIdentity(out);
  float det = 5;
  EXPECT_FALSE(MatrixInverse(out, &det, singular));
  EXPECT_EQ(det, 0.0f);
  EXPECT_EQ(out.m[0][0], 1.0f);
}

TEST(Vector, Basics) {
  Vec3 a{1, 2, 3}, b{4, 5, 6}, r;
  Vec3Cross(r, a, b);
  EXPECT_FLOAT_EQ(r.x, -3);
  EXPECT_FLOAT_EQ(r.y, 6);
  EXPECT_FLOAT_EQ(r.z, -3);
  EXPECT_FLOAT_EQ(Vec3Dot(a, b), 32);
  EXPECT_FLOAT_EQ(Vec3LengthSq(a), 14);
  EXPECT_FLOAT_EQ(Vec3Length(Vec3{3, 4, 12}), 13);
  Vec3Subtract(r, b, a);
  Vec3Scale(r, r, 2);
  Vec3Add(r, r, a);
  EXPECT_FLOAT_EQ(r.x, 7);
  EXPECT_FLOAT_EQ(r.z, 9);
  Vec2 p{3, 4}, q{1, 0}, n;
  EXPECT_FLOAT_EQ(Vec2Length(p), 5);
  EXPECT_FLOAT_EQ(Vec2LengthSq(p), 25);
  EXPECT_FLOAT_EQ(Vec2Dot(p, q), 3);
  EXPECT_FLOAT_EQ(Vec2CCW(q, p), 4);  // p lies counter-clockwise of q
  EXPECT_FLOAT_EQ(Vec2CCW(p, q), -4);
  Vec2Normalize(n, p);
  EXPECT_FLOAT_EQ(n.x, 0.6f);
}

TEST(Vector, NormalizeZeroStaysZero) {
  Vec3 r{9, 9, 9};
  Vec3Normalize(r, Vec3{0, 0, 0});
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(r.y, 0.0f);
  EXPECT_EQ(r.z, 0.0f);
  Vec3Normalize(r, Vec3{0, 3, 4});
  EXPECT_FLOAT_EQ(r.y, 0.6f);
  EXPECT_FLOAT_EQ(r.z, 0.8f);
}

TEST(Vector, TransformNormalIgnoresTranslation) {
  Matrix rt, r, t;
  MatrixRotationY(r, 1.5707964f);
  MatrixTranslation(t, 100, 200, 300);
  MatrixMultiply(rt, r, t);
  Vec3 out;
  Vec3TransformNormal(out, Vec3{1, 0, 0}, rt);
  EXPECT_NEAR(out.x, 0, 1e-6);
  EXPECT_NEAR(out.y, 0, 1e-6);
  EXPECT_NEAR(out.z, -1, 1e-6);
}

}  // namespace
