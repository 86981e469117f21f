// Small world data files written by tests: a temporary application directory, geometry files
// built record by record, height files and map files.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace testsupport {

// A temporary application directory with the folders the world reads; removed on destruction.
class AppDir {
 public:
  AppDir() {
    char tmpl[] = "/tmp/tarvel-world-XXXXXX";
    root_ = mkdtemp(tmpl);
    std::filesystem::create_directories(root_ + "/3DEngine/Maps");
    std::filesystem::create_directories(root_ + "/3DEngine/Maptex");
    std::filesystem::create_directories(root_ + "/3DEngine/Meshes");
    platform::SetAppPathForTests(root_);
  }
  ~AppDir() {
    platform::SetAppPathForTests("");
    std::filesystem::remove_all(root_);
  }
  AppDir(const AppDir&) = delete;
  AppDir& operator=(const AppDir&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Path(relative), std::ios::binary) << bytes;
  }
  void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(Path(relative), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string root_;
};

// Little-endian bytes of a geometry (or mesh) file.
class Bytes {
 public:
  Bytes& I16(int v) {
    data.push_back(static_cast<std::uint8_t>(v & 0xFF));
    data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    return *this;
  }
  Bytes& I32(std::int64_t v) {
    for (int k = 0; k < 4; ++k) data.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF));
    return *this;
  }
  Bytes& U8(int v) {
    data.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Bytes& F32(float f) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, 4);
    return I32(bits);
  }
  std::vector<std::uint8_t> data;
};

struct OutlineVertex {
  int x, z, wallTexture, buttonLink;
};

struct SectorRecord {
  int tag = 0, action = 0, yMax = 4, yMin = 0, top = 1, bottom = 1;
  std::vector<OutlineVertex> outline;
};

struct PointRecord {
  int x, z, y, kind;
};

// A counter-clockwise rectangle with every wall in slot 1.
inline std::vector<OutlineVertex> Rectangle(int x0, int z0, int x1, int z1, int wall = 1) {
  return {{x0, z0, wall, 0}, {x1, z0, wall, 0}, {x1, z1, wall, 0}, {x0, z1, wall, 0}};
}

inline void AppendSector(Bytes& b, const SectorRecord& s) {
  b.I16(s.tag).I16(s.action).I16(s.yMax).I16(s.yMin).I16(s.top).I16(s.bottom);
  b.I32(static_cast<std::int64_t>(s.outline.size()));
  for (const OutlineVertex& v : s.outline) b.I16(v.x).I16(v.z).I16(v.wallTexture).I16(v.buttonLink);
}

inline std::vector<std::uint8_t> GeometryFile(const std::vector<SectorRecord>& sectors,
                                              const std::vector<PointRecord>& points) {
  Bytes b;
  b.I32(static_cast<std::int64_t>(sectors.size()));
  for (const SectorRecord& s : sectors) AppendSector(b, s);
  b.I32(static_cast<std::int64_t>(points.size()));
  for (const PointRecord& p : points) b.I16(p.x).I16(p.z).I16(p.y).U8(p.kind).U8(0);
  return b.data;
}

// 128 x 128 height samples, all `fill`.
inline std::vector<std::uint8_t> HeightFile(std::uint8_t fill) {
  return std::vector<std::uint8_t>(128 * 128, fill);
}

// The exit button's world in the application directory app: one block of link 1 with a button
// of link 1 on its south-west wall, on flat ground; the start stands in front of it, looking at
// the button.
inline void WriteExitButtonWorld(const std::string& app) {
  const std::string maps = app + "/3DEngine/Maps";
  std::filesystem::create_directories(maps);
  SectorRecord block;
  block.tag = 1;
  block.yMax = 8;
  block.outline = {{100, 100, 1, 1}, {110, 90, 1, 0}, {120, 100, 1, 0}, {110, 110, 1, 0}};
  std::ofstream(maps + "/Quits.map") << "hmap flat.raw\ngmap exit.gmap\n";
  const auto height = HeightFile(1);
  std::ofstream(maps + "/flat.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(height.data()), std::streamsize(height.size()));
  const auto geometry = GeometryFile({block}, {{104, 94, 0, 0}});
  std::ofstream(maps + "/exit.gmap", std::ios::binary)
      .write(reinterpret_cast<const char*>(geometry.data()), std::streamsize(geometry.size()));
}

}  // namespace testsupport
