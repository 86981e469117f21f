// Readers of the generated data files, written from the file formats alone.
#include "content_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/paths.h"

namespace contenttest {

std::string DataDir() {
  return TARVEL_BIN_DIR "/3DEngine";
}

std::string DataPath(const std::string& relative) {
  return platform::ResolveUnder(DataDir(), relative);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

namespace {
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}
}  // namespace

std::vector<std::pair<std::string, std::string>> ReadMapKeys(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::pair<std::string, std::string>> keys;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    keys.emplace_back(line.substr(0, space), Trim(line.substr(space + 1)));
  }
  return keys;
}

namespace {
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
  bool Has(size_t n) const { return pos_ + n <= b_.size(); }
  int16_t I16() {
    int16_t v;
    std::memcpy(&v, &b_[pos_], 2);
    pos_ += 2;
    return v;
  }
  int32_t I32() {
    int32_t v;
    std::memcpy(&v, &b_[pos_], 4);
    pos_ += 4;
    return v;
  }
  uint8_t U8() { return b_[pos_++]; }
  bool AtEnd() const { return pos_ == b_.size(); }

 private:
  const std::vector<uint8_t>& b_;
  size_t pos_ = 0;
};
}  // namespace

std::optional<GeometryFile> ParseGeometry(const std::vector<uint8_t>& bytes) {
  Reader r(bytes);
  GeometryFile g;
  if (!r.Has(4)) return std::nullopt;
  int32_t count = r.I32();
  if (count < 0 || count > 10000) return std::nullopt;
  for (int32_t i = 0; i < count; ++i) {
    if (!r.Has(16)) return std::nullopt;
    SectorRecord s{};
    s.tag = r.I16();
    s.action = r.I16();
    s.yMax = r.I16();
    s.yMin = r.I16();
    s.top = r.I16();
    s.bottom = r.I16();
    int32_t n = r.I32();
    if (n < 0 || !r.Has(static_cast<size_t>(n) * 8)) return std::nullopt;
    for (int32_t k = 0; k < n; ++k) {
      OutlinePoint p{};
      p.x = r.I16();
      p.z = r.I16();
      p.wall = r.I16();
      p.button = r.I16();
      s.outline.push_back(p);
    }
    g.sectors.push_back(std::move(s));
  }
  if (!r.Has(4)) return std::nullopt;
  int32_t points = r.I32();
  if (points < 0 || !r.Has(static_cast<size_t>(points) * 8)) return std::nullopt;
  for (int32_t k = 0; k < points; ++k) {
    StartRecord p{};
    p.x = r.I16();
    p.z = r.I16();
    p.y = r.I16();
    p.kind = r.U8();
    p.reserved = r.U8();
    g.starts.push_back(p);
  }
  if (!r.AtEnd()) return std::nullopt;
  return g;
}

Terrain::Terrain(const std::vector<uint8_t>& s) : y_(129 * 129) {
  auto S = [&](int r, int c) {
    size_t at = static_cast<size_t>(r) * 128 + c;
    return at < s.size() ? static_cast<float>(s[at]) : 0.0f;
  };
  for (int i = 0; i <= 128; ++i)
    for (int j = 0; j <= 128; ++j) {
      int ra = std::clamp(i - 1, 0, 127), rb = std::min(i, 127);
      int ca = std::clamp(j - 1, 0, 127), cb = std::min(j, 127);
      y_[i * 129 + j] = 35.0f * (S(ra, cb) + S(ra, ca) + S(rb, cb) + S(rb, ca)) / 1020.0f;
    }
}

float Terrain::HeightAt(float x, float z) const {
  float u = x * 0.5f, v = z * 0.5f;
  int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
  if (iu < 0 || iu >= 128 || iv < 0 || iv >= 128) return -999999.0f;
  float fu = u - iu, fv = v - iv;
  return (1 - fu) * (1 - fv) * VertexY(iv, iu) + (1 - fv) * fu * VertexY(iv, iu + 1) +
         fv * (1 - fu) * VertexY(iv + 1, iu) + fv * fu * VertexY(iv + 1, iu + 1);
}

float Terrain::SlopeAt(float x, float z) const {
  int iu = std::clamp(static_cast<int>(x * 0.5f), 0, 127);
  int iv = std::clamp(static_cast<int>(z * 0.5f), 0, 127);
  // The cell's plane from its two diagonals, as the landscape's normal query builds it.
  float ax = 2, ay = VertexY(iv, iu + 1) - VertexY(iv + 1, iu), az = -2;
  float bx = -2, by = VertexY(iv, iu) - VertexY(iv + 1, iu + 1), bz = -2;
  float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  return std::sqrt(nx * nx + nz * nz) / std::sqrt(nx * nx + ny * ny + nz * nz);
}

namespace {
bool InsideOutline(const SectorRecord& s, float x, float z) {
  bool inside = false;
  size_t n = s.outline.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& v = s.outline[i];
    const auto& w = s.outline[(i + 1) % n];
    if ((v.z > z) != (w.z > z) && v.x + (w.x - v.x) * (z - v.z) / float(w.z - v.z) < x)
      inside = !inside;
  }
  return inside;
}
}  // namespace

bool InsideSector(const SectorRecord& s, float x, float y, float z) {
  return y >= s.yMin && y <= s.yMax && InsideOutline(s, x, z);
}

float FloorHeight(const Terrain& terrain, const GeometryFile& g, float x, float y, float z) {
  float h = terrain.HeightAt(x, z);
  if (h > y) h = -999999.0f;
  for (const SectorRecord& s : g.sectors)
    if (y >= s.yMax && InsideOutline(s, x, z) && h < s.yMax) h = s.yMax;
  return h;
}

}  // namespace contenttest
