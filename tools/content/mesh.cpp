// Compiling the mesh source into the icon box model's .mesh files. The source's keys:
//   mesh <path>                                  starts a model written to path
//   box width <w> height <h> depth <d>           a box centred on the origin
//   edge <e>                                     picture strip (in u or v) shown on the sides
//   turn <radians>                               turns the finished model about y
// The front face looks along -z: a viewer facing +z sees the picture upright, u from left to
// right and v from top to bottom; the back face shows it upright from behind. Faces wind
// clockwise as seen from outside.
#include "mesh.h"

#include <cstdint>

#include "bytes.h"
#include "dx9_vb/d3dx_math.h"

namespace content {
namespace {

using dx9::Vec3;

struct Vertex {
  Vec3 pos, normal;
  float u, v;
};

struct Face {
  Vec3 normal, up;
  float u0, u1, v0, v1;  // picture rectangle mapped onto the face (left/right, top/bottom)
};

Vec3 Mul(const Vec3& a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
Vec3 Add(const Vec3& a, const Vec3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Times(const Vec3& a, const Vec3& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}

struct Model {
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
};

void AddBox(Model& m, const Vec3& half, float edge) {
  const Face faces[] = {
      {{0, 0, -1}, {0, 1, 0}, 0, 1, 0, 1},          // front: the whole picture
      {{0, 0, 1}, {0, 1, 0}, 0, 1, 0, 1},           // back: the whole picture
      {{-1, 0, 0}, {0, 1, 0}, 0, edge, 0, 1},       // left side: the picture's left strip
      {{1, 0, 0}, {0, 1, 0}, 1 - edge, 1, 0, 1},    // right side: its right strip
      {{0, 1, 0}, {0, 0, 1}, 0, 1, 0, edge},        // top: its top strip
      {{0, -1, 0}, {0, 0, -1}, 0, 1, 1 - edge, 1},  // bottom: its bottom strip
  };
  for (const Face& f : faces) {
    Vec3 right;
    dx9::Vec3Cross(right, f.normal, f.up);  // clockwise from outside in a left-handed frame
    auto base = static_cast<uint16_t>(m.vertices.size());
    // Corners: top-left, top-right, bottom-right, bottom-left as seen from outside.
    const float su[] = {-1, 1, 1, -1}, sv[] = {1, 1, -1, -1};
    const float tu[] = {f.u0, f.u1, f.u1, f.u0}, tv[] = {f.v0, f.v0, f.v1, f.v1};
    for (int k = 0; k < 4; ++k) {
      Vec3 p = Add(Add(f.normal, Mul(right, su[k])), Mul(f.up, sv[k]));
      m.vertices.push_back({Times(p, half), f.normal, tu[k], tv[k]});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + k));
  }
}

void Turn(Model& m, float angle) {
  dx9::Matrix r;
  dx9::MatrixRotationY(r, angle);
  for (Vertex& v : m.vertices) {
    Vec3 p = v.pos, n = v.normal;
    dx9::Vec3TransformNormal(v.pos, p, r);  // no translation: a rotation about the origin
    dx9::Vec3TransformNormal(v.normal, n, r);
  }
}

std::vector<uint8_t> Encode(const Model& m) {
  ByteWriter w;
  w.I32(static_cast<int32_t>(m.vertices.size()));
  w.I32(static_cast<int32_t>(m.indices.size()));
  for (const Vertex& v : m.vertices)
    for (float f : {v.pos.x, v.pos.y, v.pos.z, v.normal.x, v.normal.y, v.normal.z, v.u, v.v})
      w.F32(f);
  for (uint16_t i : m.indices) w.U16(i);
  return w.bytes();
}

}  // namespace

void MakeMeshes(const std::vector<Line>& source, const std::string& outDir) {
  std::string path;
  Model model;
  float edge = 0.02f;
  auto flush = [&] {
    if (!path.empty()) WriteFileBytes(outDir + "/" + path, Encode(model));
    model = {};
  };
  for (const Line& l : source) {
    if (l[0] == "mesh") {
      flush();
      path = l[1];
    } else if (path.empty()) {
      l.Fail("expected 'mesh' first");
    } else if (l[0] == "edge") {
      edge = static_cast<float>(l.Number(1));
    } else if (l[0] == "box") {
      Vec3 half{static_cast<float>(l.Option("width", 1)) * 0.5f,
                static_cast<float>(l.Option("height", 1)) * 0.5f,
                static_cast<float>(l.Option("depth", 1)) * 0.5f};
      AddBox(model, half, edge);
    } else if (l[0] == "turn") {
      Turn(model, static_cast<float>(l.Number(1)));
    } else {
      l.Fail("unknown mesh key '" + l[0] + "'");
    }
  }
  flush();
}

}  // namespace content
