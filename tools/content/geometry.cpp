// Compiling the geometry source: one "sector" block per solid block, "start" lines for the
// start positions. See assets/maps/quits.geo for the syntax.
#include "geometry.h"

#include <algorithm>

#include "bytes.h"

namespace content {
namespace {

constexpr int kCoordMin = -32768, kCoordMax = 32767;
constexpr size_t kMaxOutline = 256;

long long Cross(const OutlineVertex& o, const OutlineVertex& a, const OutlineVertex& b) {
  return static_cast<long long>(a.x - o.x) * (b.z - o.z) -
         static_cast<long long>(a.z - o.z) * (b.x - o.x);
}

bool OnSegment(const OutlineVertex& p, const OutlineVertex& a, const OutlineVertex& b) {
  return Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.z, b.z) <= p.z && p.z <= std::max(a.z, b.z);
}

// True when the closed segments ab and cd share a point.
bool SegmentsMeet(const OutlineVertex& a, const OutlineVertex& b, const OutlineVertex& c,
                  const OutlineVertex& d) {
  long long d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  return OnSegment(c, a, b) || OnSegment(d, a, b) || OnSegment(a, c, d) || OnSegment(b, c, d);
}

void CheckOutline(const Sector& s, const Line& at) {
  const auto& v = s.outline;
  size_t n = v.size();
  if (n < 3) at.Fail("sector " + s.name + " needs at least 3 outline points");
  long long area = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto& a = v[i];
    const auto& b = v[(i + 1) % n];
    area += static_cast<long long>(a.x) * b.z - static_cast<long long>(b.x) * a.z;
  }
  if (area <= 0) at.Fail("outline of sector " + s.name + " is not counter-clockwise");
  for (size_t i = 0; i < n; ++i) {
    const auto& a = v[i];
    const auto& b = v[(i + 1) % n];
    if (a.x == b.x && a.z == b.z) at.Fail("outline of sector " + s.name + " repeats a point");
    if (Cross(v[(i + n - 1) % n], a, b) == 0)
      at.Fail("outline of sector " + s.name + " has three points in a line");
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours share a point
      if (SegmentsMeet(a, b, v[j], v[(j + 1) % n]))
        at.Fail("outline of sector " + s.name + " is not simple (edges " + std::to_string(i) +
                " and " + std::to_string(j) + " meet)");
    }
  }
}

int16_t Coord(const Line& l, size_t i) {
  return static_cast<int16_t>(l.Integer(i, kCoordMin, kCoordMax));
}
int16_t Slot(const Line& l, size_t i) {
  return static_cast<int16_t>(l.Integer(i, 1, 9));
}

// One "sector" block, from its opening line to "end"; returns the index after "end".
size_t ReadSector(const std::vector<Line>& src, size_t i, Geometry& out) {
  Sector s;
  s.name = src[i][1];
  const Line& open = src[i];
  int16_t wall = 0;
  std::vector<std::pair<const Line*, int>> sides, buttons;  // (line, edge)
  bool haveHeight = false, haveFaces = false;
  for (++i; i < src.size(); ++i) {
    const Line& l = src[i];
    const std::string& key = l[0];
    if (key == "end") break;
    if (key == "height") {
      s.yMin = Coord(l, 1);
      s.yMax = Coord(l, 2);
      if (s.yMax <= s.yMin) l.Fail("the top must lie above the bottom");
      haveHeight = true;
    } else if (key == "faces") {
      s.top = Slot(l, 1);
      s.bottom = Slot(l, 2);
      haveFaces = true;
    } else if (key == "walls") {
      wall = Slot(l, 1);
    } else if (key == "move") {
      s.tag = static_cast<int16_t>(l.Integer(1, 1, kCoordMax));
      s.action = Coord(l, 2);
    } else if (key == "rect") {
      int16_t x0 = Coord(l, 1), z0 = Coord(l, 2), x1 = Coord(l, 3), z1 = Coord(l, 4);
      if (x1 <= x0 || z1 <= z0) l.Fail("a rect runs from its low corner to its high corner");
      s.outline.push_back({x0, z0, 0, 0});
      s.outline.push_back({x1, z0, 0, 0});
      s.outline.push_back({x1, z1, 0, 0});
      s.outline.push_back({x0, z1, 0, 0});
    } else if (key == "point") {
      s.outline.push_back({Coord(l, 1), Coord(l, 2), 0, 0});
    } else if (key == "side") {
      sides.push_back({&l, l.Integer(1, 0, kMaxOutline - 1)});
    } else if (key == "button") {
      buttons.push_back({&l, l.Integer(1, 0, kMaxOutline - 1)});
    } else {
      l.Fail("unknown sector key '" + key + "'");
    }
    if (s.outline.size() > kMaxOutline) l.Fail("outline too long");
  }
  if (i == src.size()) open.Fail("sector " + s.name + " has no 'end'");
  if (!haveHeight || !haveFaces || wall == 0)
    open.Fail("sector " + s.name + " needs 'height', 'faces' and 'walls'");
  for (auto& v : s.outline) v.wall = wall;
  for (auto [l, edge] : sides) {
    if (static_cast<size_t>(edge) >= s.outline.size()) l->Fail("no such edge");
    s.outline[edge].wall = Slot(*l, 2);
  }
  for (auto [l, edge] : buttons) {
    if (static_cast<size_t>(edge) >= s.outline.size()) l->Fail("no such edge");
    s.outline[edge].button = static_cast<int16_t>(l->Integer(2, 1, kCoordMax));
  }
  CheckOutline(s, open);
  out.sectors.push_back(std::move(s));
  return i + 1;
}

}  // namespace

Geometry CompileGeometry(const std::vector<Line>& source) {
  Geometry g;
  for (size_t i = 0; i < source.size();) {
    const Line& l = source[i];
    if (l[0] == "sector") {
      i = ReadSector(source, i, g);
    } else if (l[0] == "start") {
      g.starts.push_back(
          {Coord(l, 1), Coord(l, 2), Coord(l, 3), static_cast<uint8_t>(l.Integer(4, 0, 255))});
      ++i;
    } else {
      l.Fail("expected 'sector' or 'start'");
    }
  }
  return g;
}

std::vector<uint8_t> EncodeGeometry(const Geometry& g) {
  ByteWriter w;
  w.I32(static_cast<int32_t>(g.sectors.size()));
  for (const Sector& s : g.sectors) {
    for (int16_t v : {s.tag, s.action, s.yMax, s.yMin, s.top, s.bottom}) w.I16(v);
    w.I32(static_cast<int32_t>(s.outline.size()));
    for (const OutlineVertex& v : s.outline)
      for (int16_t f : {v.x, v.z, v.wall, v.button}) w.I16(f);
  }
  w.I32(static_cast<int32_t>(g.starts.size()));
  for (const StartPosition& p : g.starts) {
    w.I16(p.x);
    w.I16(p.z);
    w.I16(p.y);
    w.U8(p.kind);
    w.U8(0);
  }
  return w.bytes();
}

}  // namespace content
