// D3DX's vector and matrix formulas.
#include "dx9_vb/d3dx_math.h"

#include <cmath>

namespace dx9 {

float Vec2Length(const Vec2& v) {
  return std::sqrt(Vec2LengthSq(v));
}
float Vec2LengthSq(const Vec2& v) {
  return v.x * v.x + v.y * v.y;
}
float Vec2Dot(const Vec2& a, const Vec2& b) {
  return a.x * b.x + a.y * b.y;
}
float Vec2CCW(const Vec2& a, const Vec2& b) {
  return a.x * b.y - a.y * b.x;
}

void Vec2Normalize(Vec2& out, const Vec2& v) {
  float len = Vec2Length(v);
  if (len == 0.0f) {
    out = Vec2{0.0f, 0.0f};
    return;
  }
  out = Vec2{v.x / len, v.y / len};
}

float Vec3Length(const Vec3& v) {
  return std::sqrt(Vec3LengthSq(v));
}
float Vec3LengthSq(const Vec3& v) {
  return v.x * v.x + v.y * v.y + v.z * v.z;
}
float Vec3Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

void Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b) {
  out = Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Vec3Add(Vec3& out, const Vec3& a, const Vec3& b) {
  out = Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

void Vec3Subtract(Vec3& out, const Vec3& a, const Vec3& b) {
  out = Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

void Vec3Scale(Vec3& out, const Vec3& v, float s) {
  out = Vec3{v.x * s, v.y * s, v.z * s};
}

void Vec3Normalize(Vec3& out, const Vec3& v) {
  float len = Vec3Length(v);
  if (len == 0.0f) {
    out = Vec3{0.0f, 0.0f, 0.0f};
    return;
  }
  out = Vec3{v.x / len, v.y / len, v.z / len};
}

void Vec3TransformNormal(Vec3& out, const Vec3& v, const Matrix& m) {
  out = Vec3{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
             v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
             v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

void MatrixIdentity(Matrix& out) {
  out = Matrix{};
  for (int i = 0; i < 4; ++i) out.m[i][i] = 1.0f;
}

void MatrixTranspose(Matrix& out, const Matrix& m) {
  Matrix t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[r][c] = m.m[c][r];
  out = t;
}

void MatrixMultiply(Matrix& out, const Matrix& a, const Matrix& b) {
  Matrix t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      t.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                  a.m[r][3] * b.m[3][c];
  out = t;
}

bool MatrixInverse(Matrix& out, float* determinant, const Matrix& m) {
  // Cofactor expansion in double precision, stored back as single floats.
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = m.m[i / 4][i % 4];
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (determinant != nullptr) *determinant = static_cast<float>(det);
  if (det == 0.0) return false;
  for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
  return true;
}

void MatrixScaling(Matrix& out, float sx, float sy, float sz) {
  MatrixIdentity(out);
  out.m[0][0] = sx;
  out.m[1][1] = sy;
  out.m[2][2] = sz;
}

void MatrixTranslation(Matrix& out, float x, float y, float z) {
  MatrixIdentity(out);
  out.m[3][0] = x;
  out.m[3][1] = y;
  out.m[3][2] = z;
}

void MatrixRotationY(Matrix& out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  MatrixIdentity(out);
  out.m[0][0] = c;
  out.m[0][2] = -s;
  out.m[2][0] = s;
  out.m[2][2] = c;
}

namespace {
// Shared body of the look-at matrices: zaxis points from the eye into the view.
void LookAt(Matrix& out, const Vec3& eye, const Vec3& zaxis, const Vec3& up) {
  Vec3 xaxis, yaxis, t;
  Vec3Cross(t, up, zaxis);
  Vec3Normalize(xaxis, t);
  Vec3Cross(yaxis, zaxis, xaxis);
  out = Matrix{{{xaxis.x, yaxis.x, zaxis.x, 0.0f},
                {xaxis.y, yaxis.y, zaxis.y, 0.0f},
                {xaxis.z, yaxis.z, zaxis.z, 0.0f},
                {-Vec3Dot(xaxis, eye), -Vec3Dot(yaxis, eye), -Vec3Dot(zaxis, eye), 1.0f}}};
}
}  // namespace

void MatrixLookAtLH(Matrix& out, const Vec3& eye, const Vec3& at, const Vec3& up) {
  Vec3 d, z;
  Vec3Subtract(d, at, eye);
  Vec3Normalize(z, d);
  LookAt(out, eye, z, up);
}

void MatrixLookAtRH(Matrix& out, const Vec3& eye, const Vec3& at, const Vec3& up) {
  Vec3 d, z;
  Vec3Subtract(d, eye, at);
  Vec3Normalize(z, d);
  LookAt(out, eye, z, up);
}

void MatrixPerspectiveFovLH(Matrix& out, float fovy, float aspect, float zn, float zf) {
  float yScale = 1.0f / std::tan(fovy / 2.0f);
  float xScale = yScale / aspect;
  out = Matrix{{{xScale, 0.0f, 0.0f, 0.0f},
                {0.0f, yScale, 0.0f, 0.0f},
                {0.0f, 0.0f, zf / (zf - zn), 1.0f},
                {0.0f, 0.0f, -zn * zf / (zf - zn), 0.0f}}};
}

void MatrixOrthoLH(Matrix& out, float w, float h, float zn, float zf) {
  out = Matrix{{{2.0f / w, 0.0f, 0.0f, 0.0f},
                {0.0f, 2.0f / h, 0.0f, 0.0f},
                {0.0f, 0.0f, 1.0f / (zf - zn), 0.0f},
                {0.0f, 0.0f, zn / (zn - zf), 1.0f}}};
}

}  // namespace dx9
