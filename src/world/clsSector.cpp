// A sector: its record, the ear-clipping triangulation of its outline, the vertices of its faces
// and walls, and its containment, floor and collision queries.
#include "world/clsSector.h"

#include <algorithm>
#include <cmath>

#include "world/modWorld.h"

namespace world {

namespace {

constexpr float NoFloor = -999999.0f;

dx9::Vec2 Sub2(const SectorVertex& a, const SectorVertex& b) {
  return dx9::Vec2{a.X - b.X, a.Z - b.Z};
}

float Cross2(const dx9::Vec2& a, const dx9::Vec2& b) {
  return a.x * b.y - a.y * b.x;
}

// Points on an edge count as inside.
bool PointInTriangle(const SectorVertex& p, const SectorVertex& a, const SectorVertex& b,
                     const SectorVertex& c) {
  return Cross2(Sub2(b, a), Sub2(p, a)) >= 0 && Cross2(Sub2(c, b), Sub2(p, b)) >= 0 &&
         Cross2(Sub2(a, c), Sub2(p, c)) >= 0;
}

bool SegmentsCross(const SectorVertex& a, const SectorVertex& b, const SectorVertex& c,
                   const SectorVertex& d) {
  float e = Cross2(Sub2(b, a), Sub2(c, a));
  float f = Cross2(Sub2(b, a), Sub2(d, a));
  float g = Cross2(Sub2(d, c), Sub2(b, c));
  float h = Cross2(Sub2(d, c), Sub2(a, c));
  return ((g > 0) != (h > 0)) && ((e > 0) != (f > 0));
}

void ComputeTangentFrames(MapVertex* vertices, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    MapVertex& v = vertices[i];
    dx9::Vec3 tangent{1, 0, 0};
    dx9::Vec3 binormal{0, 0, 1};
    if (v.ny < -0.9f) {
      binormal = {0, 0, -1};
    } else if (v.ny <= 0.9f) {
      binormal = {0, 1, 0};
      dx9::Vec3Cross(tangent, dx9::Vec3{v.nx, v.ny, v.nz}, binormal);
    }
    v.tx = tangent.x, v.ty = tangent.y, v.tz = tangent.z;
    v.bx = binormal.x, v.by = binormal.y, v.bz = binormal.z;
  }
}

}  // namespace

clsSector::LoadResult clsSector::Load(ByteReader& nf) {
  Tag = nf.I16();
  Action = nf.I16();
  float top = nf.I16();
  float bottom = nf.I16();
  int topTexture = nf.I16();
  int bottomTexture = nf.I16();
  std::int32_t count = nf.I32();
  if (nf.shortRead()) return LoadResult::Broken;
  if (count > MaxOutlineVertices) {
    // The record's length is known: the sectors after it are still found.
    nf.Skip(static_cast<std::size_t>(count) * 8);
    return nf.shortRead() ? LoadResult::Broken : LoadResult::Skipped;
  }
  std::size_t n = nf.Count(count, 8);
  std::vector<SectorVertex> outline(n);
  for (SectorVertex& v : outline) {
    v.X = nf.I16();
    v.Z = nf.I16();
    v.WallTexture = nf.I16();
    v.ButtonLink = nf.I16();
  }
  if (nf.shortRead()) return LoadResult::Broken;
  SetOutline(std::move(outline), top, bottom, topTexture, bottomTexture);
  return LoadResult::Loaded;
}

void clsSector::SetOutline(std::vector<SectorVertex> outline, float top, float bottom,
                           int topTexture, int bottomTexture) {
  Vertices = std::move(outline);
  VertexCount = static_cast<std::int32_t>(Vertices.size());
  yMax = top;
  yMin = bottom;
  TopTexture = topTexture;
  BottomTexture = bottomTexture;
  Finish();
}

void clsSector::Finish() {
  yMid = (yMax + yMin) * 0.5f;
  xMin = zMin = 1000000;
  xMax = zMax = -1000000;
  for (const SectorVertex& v : Vertices) {
    if (v.X < xMin) xMin = v.X;
    if (v.X > xMax) xMax = v.X;
    if (v.Z < zMin) zMin = v.Z;
    if (v.Z > zMax) zMax = v.Z;
  }
  Triangulate();
}

SectorVertex clsSector::GetVertex(std::int32_t k) const {
  if (VertexCount == 0) return SectorVertex{};
  std::int32_t i = k % VertexCount;
  return Vertices[i < 0 ? i + VertexCount : i];
}

// Ear clipping over the outline. An outline without ears (fewer than 3 vertices, wound the
// other way, self-intersecting) ends after a full pass without one and keeps what it found.
void clsSector::Triangulate() {
  const std::int32_t n = VertexCount;
  TriIndexCount = 0;
  TriIndices.assign(n >= 3 ? 3 * (n - 2) : 0, 0);
  if (n < 3) return;
  const auto& V = Vertices;
  std::vector<bool> removed(n, false);
  std::int32_t remaining = n;
  std::int32_t cur = 0, prev = 0, next = 0;
  std::int32_t sinceEar = 0;
  for (;;) {
    while (removed[cur]) cur = (cur + 1) % n;
    next = (cur + 1) % n;
    while (removed[next]) next = (next + 1) % n;
    prev = (cur + n - 1) % n;
    while (removed[prev]) prev = (prev + n - 1) % n;
    if (remaining == 3) break;
    if (sinceEar > n) return;  // a full pass found no ear
    ++sinceEar;
    if (Cross2(Sub2(V[prev], V[cur]), Sub2(V[next], V[cur])) < 0) {
      std::int32_t g = (next + 1) % n;
      for (std::int32_t tested = 0; tested < n; ++tested, g = (g + 1) % n) {
        std::int32_t h = (g + 1) % n;
        if (h == prev) {
          if (!PointInTriangle(V[g], V[cur], V[next], V[prev])) {
            removed[cur] = true;
            AddTriangle(prev, cur, next);
            remaining -= 1;
            sinceEar = 0;
          }
          break;
        }
        if (SegmentsCross(V[prev], V[next], V[g], V[h])) break;
      }
    }
    cur = (cur + 1) % n;
  }
  AddTriangle(prev, cur, next);
}

void clsSector::AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c) {
  TriIndices[TriIndexCount] = static_cast<std::uint16_t>(a);
  TriIndices[TriIndexCount + 1] = static_cast<std::uint16_t>(b);
  TriIndices[TriIndexCount + 2] = static_cast<std::uint16_t>(c);
  TriIndexCount += 3;
}

SectorFace clsSector::BuildTopFace() const {
  return BuildCapFace(TopTexture, yMax, true);
}

SectorFace clsSector::BuildBottomFace() const {
  return BuildCapFace(BottomTexture, yMin, false);
}

// The outline at height y facing up or down: the top takes the triangles in reverse order (its
// winding turned) and its picture's v runs the other way.
SectorFace clsSector::BuildCapFace(std::int32_t slot, float y, bool up) const {
  SectorFace face;
  face.slot = slot;
  const float s = SlotScale(slot), a = SlotAnchor(slot);
  for (const SectorVertex& p : Vertices) {
    MapVertex v{};
    v.x = p.X, v.y = y, v.z = p.Z;
    v.ny = up ? 1 : -1;
    v.u = -(p.X - a * xMin) * s;
    v.v = up ? -(p.Z - a * zMin) * s : (p.Z - a * zMin) * s;
    face.vertices.push_back(v);
  }
  face.indices.assign(TriIndices.begin(), TriIndices.begin() + TriIndexCount);
  if (up) std::reverse(face.indices.begin(), face.indices.end());
  ComputeTangentFrames(face.vertices.data(), face.vertices.size());
  return face;
}

// A zero-length wall gets a zero normal rather than a division by zero.
SectorWall clsSector::BuildWall(std::int32_t j) {
  SectorWall wall;
  const SectorVertex A = GetVertex(j);
  const SectorVertex B = GetVertex(j + 1);
  wall.slot = A.WallTexture;
  wall.buttonLink = A.ButtonLink;
  const float s = SlotScale(A.WallTexture), a = SlotAnchor(A.WallTexture);

  const float dx = B.X - A.X, dz = B.Z - A.Z;
  const float len = std::sqrt(dx * dx + dz * dz);
  MapVertex& v0 = wall.vertices[0];
  if (len > 0) v0.nx = dz / len, v0.nz = -dx / len;
  WallU = (1 - a) * WallU;
  v0.x = A.X, v0.y = yMax, v0.z = A.Z;
  v0.u = s * WallU;
  v0.v = (1 - a) * yMax * s;
  MapVertex& v1 = wall.vertices[1];
  v1 = v0;
  v1.y = yMin;
  v1.v = (yMax - yMin) * s + v0.v;
  WallU = WallU - len;
  MapVertex& v2 = wall.vertices[2];
  v2 = v0;
  v2.x = B.X, v2.z = B.Z;
  v2.u = s * WallU;
  MapVertex& v3 = wall.vertices[3];
  v3 = v2;
  v3.y = yMin;
  v3.v = v1.v;
  wall.indices = {0, 2, 1, 1, 2, 3};
  ComputeTangentFrames(wall.vertices.data(), wall.vertices.size());
  return wall;
}

// Even-odd crossing test in x-z.
bool clsSector::InsideOutline(const dx9::Vec3& P) const {
  bool inside = false;
  for (std::int32_t i = 0; i < VertexCount; ++i) {
    const SectorVertex& V = Vertices[i];
    const SectorVertex W = GetVertex(i + 1);
    if ((V.Z > P.z) != (W.Z > P.z) && V.X + (W.X - V.X) * (P.z - V.Z) / (W.Z - V.Z) < P.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool clsSector::ContainsPoint(const dx9::Vec3& P) const {
  if (!(xMin <= P.x && P.x <= xMax && yMin <= P.y && P.y <= yMax && zMin <= P.z && P.z <= zMax)) {
    return false;
  }
  return InsideOutline(P);
}

void clsSector::RaiseFloorHeight(const dx9::Vec3& P, float& h) const {
  if (!(xMin <= P.x && P.x <= xMax && zMin <= P.z && P.z <= zMax && P.y >= yMax)) return;
  if (InsideOutline(P) && h < yMax) h = yMax;
}

void clsSector::CollidePlayer(const dx9::Vec3& P, const dx9::Vec3& Q, float radius,
                              float standHeight, float headRoom, float footDepth, dx9::Vec3& N,
                              float& F, bool& hit) const {
  F = NoFloor;
  hit = false;
  if (!(P.x + radius > xMin && P.x - radius < xMax && P.z + radius > zMin && P.z - radius < zMax &&
        P.y + headRoom > yMin && yMax + footDepth > P.y)) {
    return;
  }
  if (ContainsPoint(dx9::Vec3{P.x, yMid, P.z})) {
    if (yMax + standHeight <= P.y) {
      F = yMax;
    } else if (P.y > yMid) {
      N = {0, 1, 0};
      F = yMax;
      hit = true;
    } else {
      N = {0, -1, 0};
      hit = true;
    }
    return;
  }

  float dist = 0;
  bool contact = false;
  for (std::int32_t j = 0; j < VertexCount && !contact; ++j) {
    const SectorVertex& A = Vertices[j];
    const SectorVertex B = GetVertex(j + 1);
    const dx9::Vec2 d{P.x - A.X, P.z - A.Z};
    dx9::Vec2 e;
    dx9::Vec2Normalize(e, Sub2(B, A));
    const dx9::Vec2 g{B.X - P.x, B.Z - P.z};
    const float t = Cross2(d, e);
    if (!(dx9::Vec2Dot(d, e) > 0 && dx9::Vec2Dot(g, e) > 0 && t > 0 && t < radius)) continue;
    if (yMax + standHeight > P.y) {
      N = {e.y, 0, -e.x};
      dist = t;
      contact = true;
    } else if (t < 0.99f * radius && F < yMax) {
      F = yMax;
    }
  }
  for (std::int32_t i = 0; i < VertexCount && !contact; ++i) {
    const SectorVertex& A = Vertices[i];
    const dx9::Vec2 toP{P.x - A.X, P.z - A.Z};
    const float cornerDist = dx9::Vec2Length(toP);
    if (!(cornerDist < radius)) continue;
    if (yMax + standHeight > P.y) {
      dx9::Vec2 w;
      dx9::Vec2Normalize(w, dx9::Vec2{Q.x - A.X, Q.z - A.Z});
      N = {w.x, 0, w.y};
      dist = cornerDist;
      contact = true;
    } else if (cornerDist < 0.99f * radius && F < yMax) {
      F = yMax;
    }
  }
  if (!contact) return;

  if (P.y < yMin && radius - dist > P.y + headRoom - yMin) {
    N = {0, -1, 0};
  } else if (P.y > yMax && radius - dist > yMax - (P.y - standHeight)) {
    N = {0, 1, 0};
  }
  hit = true;
}

}  // namespace world
