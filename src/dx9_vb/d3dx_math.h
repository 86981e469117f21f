// The D3DX mathematics: vectors and 4x4 matrices with D3DX's formulas and conventions
// (row-major, row vectors v x M, left-handed, output first, single precision).
#pragma once

namespace dx9 {

struct Vec2 {
  float x, y;
};
struct Vec3 {
  float x, y, z;
};
struct Vec4 {
  float x, y, z, w;
};
// m[row][column]; a point transforms as the row vector (x, y, z, 1) times the matrix.
struct Matrix {
  float m[4][4];
};

float Vec2Length(const Vec2& v);
float Vec2LengthSq(const Vec2& v);
float Vec2Dot(const Vec2& a, const Vec2& b);
// The z component of the 3D cross product: a.x*b.y - a.y*b.x.
float Vec2CCW(const Vec2& a, const Vec2& b);
void Vec2Normalize(Vec2& out, const Vec2& v);

float Vec3Length(const Vec3& v);
float Vec3LengthSq(const Vec3& v);
float Vec3Dot(const Vec3& a, const Vec3& b);
void Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b);
void Vec3Add(Vec3& out, const Vec3& a, const Vec3& b);
void Vec3Subtract(Vec3& out, const Vec3& a, const Vec3& b);
void Vec3Scale(Vec3& out, const Vec3& v, float s);
// A zero vector stays zero.
void Vec3Normalize(Vec3& out, const Vec3& v);
// v x M with w = 0: rotation and scale only.
void Vec3TransformNormal(Vec3& out, const Vec3& v, const Matrix& m);

void MatrixIdentity(Matrix& out);
void MatrixTranspose(Matrix& out, const Matrix& m);
// out = a x b (apply a first, then b).
void MatrixMultiply(Matrix& out, const Matrix& a, const Matrix& b);
// Returns false and leaves out unchanged for a singular matrix; determinant may be null.
bool MatrixInverse(Matrix& out, float* determinant, const Matrix& m);
void MatrixScaling(Matrix& out, float sx, float sy, float sz);
void MatrixTranslation(Matrix& out, float x, float y, float z);
void MatrixRotationY(Matrix& out, float angle);
void MatrixLookAtLH(Matrix& out, const Vec3& eye, const Vec3& at, const Vec3& up);
void MatrixLookAtRH(Matrix& out, const Vec3& eye, const Vec3& at, const Vec3& up);
void MatrixPerspectiveFovLH(Matrix& out, float fovy, float aspect, float zn, float zf);
void MatrixOrthoLH(Matrix& out, float w, float h, float zn, float zf);

}  // namespace dx9
