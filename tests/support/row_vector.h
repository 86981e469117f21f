// Where a matrix puts a point: the point as a row vector times the matrix, written out here
// apart from the graphics layer's mathematics, for tests that check a transform by its effect.
#pragma once
#include "dx9_vb/d3dx_math.h"

namespace testsupport {

inline dx9::Vec4 Times(const dx9::Vec4& p, const dx9::Matrix& m) {
  float o[4];
  for (int k = 0; k < 4; ++k)
    o[k] = p.x * m.m[0][k] + p.y * m.m[1][k] + p.z * m.m[2][k] + p.w * m.m[3][k];
  return {o[0], o[1], o[2], o[3]};
}

// The point seen through a view and a projection, divided by w.
inline dx9::Vec3 Projected(const dx9::Vec3& p, const dx9::Matrix& view, const dx9::Matrix& proj) {
  const dx9::Vec4 c = Times(Times({p.x, p.y, p.z, 1}, view), proj);
  return {c.x / c.w, c.y / c.w, c.z / c.w};
}

}  // namespace testsupport
