// Loading the map: the map file's lines and keys, the geometry file, the batches by texture slot
// and group, the moving sectors, the floor height query and the release order.
#include "world/clsMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/shared_routines.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "world/ByteReader.h"
#include "world/MapText.h"
#include "world/modWorld.h"

namespace world {

namespace {

constexpr float NoFloor = -999999.0f;
// A map file is a few dozen lines; more than this is not a map file.
constexpr std::size_t MaxMapFileBytes = 1u << 20;
// The smallest sector record: six 16-bit fields and the vertex count.
constexpr std::size_t MinSectorRecord = 16;
// A geometry file is a few kilobytes to a few megabytes; the rest of a larger one is not read.
constexpr std::size_t MaxGeometryFileBytes = 16u << 20;

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Lines end at CR, CR LF or LF.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The slot number after a texture key's prefix, rounded half to even; -1 when it is no slot
// number at all.
int SlotNumber(const std::string& text) {
  double n = std::nearbyint(ReadNumber(text));
  return n >= 0 && n <= 9 ? static_cast<int>(n) : -1;
}

bool IsMaterialSlot(int slot) {
  return slot >= 1 && slot <= 9;
}

// A map texture from the Maptex folder, or none.
std::string MapTexturePath(const std::string& name) {
  return platform::ResolveAppPath("\\3DEngine\\Maptex\\" + name);
}

render::Ref<render::Direct3DTexture9> LoadMapTexture(const std::string& path) {
  return render::LoadTexture(render::Device, path, 0, 0, 0, 0, dx9::D3DFMT_A8R8G8B8,
                             dx9::D3DPOOL_MANAGED, 5 /* box filter */, 3 /* linear mip filter */,
                             0);
}

std::string ShaderPath(const std::string& file) {
  return platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\" + file);
}

}  // namespace

void clsMap::LoadMap(const std::string& path) {
  TexScale.fill(0.0f);
  TexAnchor.fill(0);
  for (int slot = 1; slot <= 9; ++slot) TexScale[slot] = 1.0f / 8;
  ColorTextures = {};
  NormalTextures = {};

  MapFiles files;
  ByteReader in = ByteReader::FromFile(path, MaxMapFileBytes);
  std::string text(in.remaining(), '\0');
  in.Bytes(text.data(), text.size());
  for (std::string& line : SplitLines(text)) ProcessLine(std::move(line), files);
  // The pictures decode on worker threads while the terrain and the first textures load.
  std::vector<std::string> pictures;
  for (const auto& entry : files.loads)
    if (!entry.picture.empty()) pictures.push_back(entry.picture);
  render::PrefetchPictures(render::Device, pictures);
  for (auto& entry : files.loads) entry.load();
  // The world runs without a texture it could not make (its surfaces draw dark), but the user
  // learns which file is at fault.
  for (const std::string& picture : files.unreadable) {
    const ByteReader file = ByteReader::FromFile(picture, 0);
    std::fprintf(stderr, "tarvel: cannot read the map's texture %s: %s\n", picture.c_str(),
                 file.opened() ? "not a picture that can be read" : file.failure().c_str());
  }
  std::fflush(stderr);
  BuildWorld(files.geometryPath);
  LoadFailure = in.opened() ? GroundFailure(path, files.heightPath)
                            : "cannot read " + path + ": " + in.failure();
  LoadComplete();
}

// Ground is a terrain whose height file was read, or a block.
std::string clsMap::GroundFailure(const std::string& path, const std::string& heightPath) const {
  if (SectorCount > 0 || (Landscape && Landscape->HeightFileFailure.empty())) return "";
  std::string failure = "the map " + path + " gives no ground to stand on";
  if (Landscape)
    return failure + ": cannot read " + heightPath + ": " + Landscape->HeightFileFailure;
  return failure + " (it names no terrain and no blocks)";
}

void clsMap::MapFiles::Load(const void* target, std::function<void()> load, std::string picture) {
  std::erase_if(loads, [&](const Entry& entry) { return entry.target == target; });
  loads.push_back(Entry{target, std::move(picture), std::move(load)});
}

void clsMap::MapFiles::Texture(render::Ref<render::Direct3DTexture9>& target, std::string name) {
  std::string path = MapTexturePath(name);
  Load(
      &target,
      [this, &target, path] {
        target = LoadMapTexture(path);
        if (!target && render::Device &&
            std::find(unreadable.begin(), unreadable.end(), path) == unreadable.end())
          unreadable.push_back(path);
      },
      path);
}

void clsMap::ProcessLine(std::string line, MapFiles& files) {
  std::string value = LowerAscii(TrimSpaces(line));
  std::string key = NextToken(value);
  if (key.rfind("texc", 0) == 0) {
    Slot = SlotNumber(key.substr(4));
    key = "texc";
  } else if (key.rfind("texn", 0) == 0) {
    Slot = SlotNumber(key.substr(4));
    key = "texn";
  } else if (key.rfind("tex", 0) == 0) {
    Slot = SlotNumber(key.substr(3));
    key = "tex";
  }

  if (key == "gmap") {
    files.geometryPath = platform::ResolveAppPath("\\3DEngine\\maps\\" + value);
  } else if (key == "hmap") {
    files.heightPath = platform::ResolveAppPath("\\3DEngine\\maps\\" + value);
    files.Load(&Landscape, [path = files.heightPath] {
      Landscape = std::make_unique<clsLandScape>();
      Landscape->Init(path, 2.0f, 35.0f);
    });
  } else if (key == "lstex1") {
    files.Texture(GroundTexture1, value);
  } else if (key == "lstex2") {
    files.Texture(GroundTexture2, value);
  } else if (key == "lsmask") {
    files.Texture(GroundMask, value);
  } else if (key == "texc") {
    if (IsMaterialSlot(Slot)) files.Texture(ColorTextures[Slot], value);
  } else if (key == "texn") {
    if (IsMaterialSlot(Slot)) files.Texture(NormalTextures[Slot], value);
  } else if (key == "skytexup") {
    files.Texture(SkyTextureUp, value);
  } else if (key == "skytexdown") {
    files.Texture(SkyTextureDown, value);
  } else if (key == "suntex") {
    files.Texture(SunTexture, value);
  } else if (key == "buttex") {
    files.Texture(ButtonTexture, value);
  } else if (key == "butltex") {
    files.Texture(ButtonLitTexture, value);
  } else if (key == "tex") {
    if (Slot < 0) return;
    TexScale[Slot] = static_cast<float>(ReadNumber(value) * 0.01 / 8);
    TexAnchor[Slot] = !value.empty() && value.back() == 'a' ? 1 : 0;
  } else if (key == "sunpos") {
    SunPosition = ReadThreeNumbers(value);
  } else if (key == "ambient") {
    dx9::Vec3 c = ReadThreeNumbers(value);
    AmbientColor.x = c.x, AmbientColor.y = c.y, AmbientColor.z = c.z;
  } else if (key == "fogval") {
    FogParams = dx9::Vec4{255.0f, 1.0f, 0.0f, static_cast<float>(ReadNumber(value))};
  } else if (key == "fogcolor") {
    dx9::Vec3 c = ReadThreeNumbers(value);
    FogColor.x = c.x, FogColor.y = c.y, FogColor.z = c.z;
  } else if (key == "diffuse") {
    dx9::Vec3 c = ReadThreeNumbers(value);
    DiffuseColor = dx9::Vec4{c.x, c.y, c.z, 0.25f};
  } else if (key == "specular") {
    dx9::Vec3 c = ReadThreeNumbers(value);
    SpecularColor = dx9::Vec4{c.x, c.y, c.z, 0.5f};
  }
}

void clsMap::ReadGeometry(const std::string& geometryPath) {
  ByteReader nf = ByteReader::FromFile(geometryPath, MaxGeometryFileBytes);
  std::size_t count = nf.Count(nf.I32(), MinSectorRecord);
  for (std::size_t i = 0; i < count; ++i) {
    Sectors.emplace_back();
    const clsSector::LoadResult result = Sectors.back().Load(nf);
    if (result != clsSector::LoadResult::Loaded) Sectors.pop_back();
    if (result == clsSector::LoadResult::Skipped)
      std::fprintf(stderr,
                   "tarvel: %s: sector %zu of %zu skipped: its outline has more than %d points\n",
                   geometryPath.c_str(), i + 1, count, clsSector::MaxOutlineVertices);
    SectorCount = static_cast<std::int32_t>(Sectors.size());
    if (result == clsSector::LoadResult::Broken) return;  // the rest cannot be located
  }
  if (nf.shortRead()) return;
  std::size_t points = nf.Count(nf.I32(), sizeof(MapPoint));
  for (std::size_t i = 0; i < points; ++i) {
    MapPoint p{};
    p.x = nf.I16();
    p.z = nf.I16();
    p.y = nf.I16();
    p.kind = nf.U8();
    p.reserved = nf.U8();
    if (SetStartPoint) {
      SetStartPoint(p);
    } else if (p.kind == 0) {
      dx9::Vec3 at{static_cast<float>(p.x), p.y + 0.5f, static_cast<float>(p.z)};
      StartPoint = dx9::Vec3{at.x, GetFloorHeight(at) + 4.0f, at.z};
    }
  }
}

void clsMap::BuildWorld(const std::string& geometryPath) {
  Sectors.clear();
  SectorCount = 0;
  ReadGeometry(geometryPath);

  Groups.assign(1, {});
  for (std::int32_t i = 0; i < SectorCount; ++i) {
    clsSector& sector = Sectors[i];
    int group = 0;
    if (sector.Tag >= 1) {
      DoorCount += 1;
      group = DoorCount;
      Groups.resize(DoorCount + 1);
      DoorRecord door{};
      dx9::MatrixIdentity(door.world);
      door.sector = i;
      door.link = sector.Tag;
      door.baseFloor = sector.yMin;
      door.baseCeiling = sector.yMax;
      door.lowerLimit = sector.Action <= 0 ? static_cast<float>(sector.Action) : 0.0f;
      door.upperLimit = sector.Action <= 0 ? 0.0f : static_cast<float>(sector.Action);
      door.centre =
          dx9::Vec3{(sector.xMin + sector.xMax) * 0.5f, 0.0f, (sector.zMin + sector.zMax) * 0.5f};
      Doors.resize(DoorCount + 1);
      Doors[DoorCount] = door;
    }
    SectorFace top = sector.BuildTopFace();
    AppendToBatch(top.vertices.data(), top.vertices.size(), top.indices.data(), top.indices.size(),
                  top.slot, group);
    SectorFace bottom = sector.BuildBottomFace();
    AppendToBatch(bottom.vertices.data(), bottom.vertices.size(), bottom.indices.data(),
                  bottom.indices.size(), bottom.slot, group);
    for (std::int32_t j = 0; j < sector.GetVCnt(); ++j) {
      SectorWall wall = sector.BuildWall(j);
      if (wall.buttonLink > 0 && AddWallButton) AddWallButton(wall.vertices, wall.buttonLink, i);
      AppendToBatch(wall.vertices.data(), wall.vertices.size(), wall.indices.data(),
                    wall.indices.size(), wall.slot, group);
    }
  }

  VertexStride = sizeof(MapVertex);
  UploadBatches();
  LoadVertexShaders();
  LoadPixelShaders();
  StoreLightBlocks();
  Sky = std::make_unique<clsSky>();
}

// Buffers for every batch with vertices; the staging copies are emptied after the upload.
void clsMap::UploadBatches() {
  for (auto& slots : Groups) {
    for (int slot = 1; slot <= 9; ++slot) {
      for (MapBatch& batch : slots[slot]) {
        if (batch.VertexCount <= 0) continue;
        batch.Ready = true;
        batch.PrimitiveCount = batch.IndexCount / 3;
        if (!render::Device) continue;
        const auto vertexBytes = static_cast<std::uint32_t>(batch.VertexCount * VertexStride);
        batch.VertexBuffer = render::Device->CreateVertexBuffer(vertexBytes, 0, dx9::D3DFVF_XYZ,
                                                                dx9::D3DPOOL_MANAGED);
        if (batch.VertexBuffer)
          batch.VertexBuffer->SetData(0, vertexBytes, batch.Vertices.data(), 0);
        std::vector<MapVertex>().swap(batch.Vertices);
        const auto indexBytes = static_cast<std::uint32_t>(batch.IndexCount * 2);
        batch.IndexBuffer = render::Device->CreateIndexBuffer(indexBytes, 0, dx9::D3DFMT_INDEX16,
                                                              dx9::D3DPOOL_MANAGED);
        if (batch.IndexBuffer) batch.IndexBuffer->SetData(0, indexBytes, batch.Indices.data(), 0);
        std::vector<std::uint16_t>().swap(batch.Indices);
      }
    }
  }
}

void clsMap::LoadVertexShaders() {
  if (!render::Device) return;
  using core::VertexElement;
  const dx9::D3DVERTEXELEMENT9 elements[] = {
      VertexElement(0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0),
      VertexElement(0, 12, dx9::D3DDECLTYPE_FLOAT2, 0, dx9::D3DDECLUSAGE_TEXCOORD, 0),
      VertexElement(0, 20, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_TANGENT, 0),
      VertexElement(0, 32, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_BINORMAL, 0),
      VertexElement(0, 44, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_NORMAL, 0),
      core::VertexElementEnd()};
  MapDeclaration = render::Device->CreateVertexDeclaration(elements);
  MapVS = render::Device->CreateVertexShader(ShaderPath("Map.vsh.shader"));
  MapZVS = render::Device->CreateVertexShader(ShaderPath("MapZ.vsh.shader"));
}

void clsMap::LoadPixelShaders() {
  if (!render::Device) return;
  MapPS = render::Device->CreatePixelShader(ShaderPath("Map.psh.shader"));
  MapZPS = render::Device->CreatePixelShader(ShaderPath("MapZ.psh.shader"));
}

// A face or wall whose slot is not a material slot is left out.
void clsMap::AppendToBatch(const MapVertex* vertices, std::size_t n, const std::uint16_t* indices,
                           std::size_t m, int slot, int group) {
  if (!IsMaterialSlot(slot) || n == 0) return;
  std::vector<MapBatch>& list = Groups[group][slot];
  if (list.empty() || list.back().VertexCount + static_cast<std::int64_t>(n) > MaxBatchVertices) {
    list.emplace_back();
  }
  MapBatch& batch = list.back();
  const std::int32_t base = batch.VertexCount;
  batch.VertexCount += static_cast<std::int32_t>(n);
  batch.Vertices.insert(batch.Vertices.end(), vertices, vertices + n);
  batch.IndexCount += static_cast<std::int32_t>(m);
  for (std::size_t k = 0; k < m; ++k) {
    batch.Indices.push_back(static_cast<std::uint16_t>(base + indices[k]));
  }
}

const std::vector<MapBatch>& clsMap::Batches(int slot, int group) const {
  static const std::vector<MapBatch> none;
  if (!IsMaterialSlot(slot) || group < 0 || group >= static_cast<int>(Groups.size())) return none;
  return Groups[group][slot];
}

float clsMap::GetFloorHeight(const dx9::Vec3& P) const {
  float h = TerrainHeight(P.x, P.z);
  if (h > P.y) h = NoFloor;
  for (const clsSector& sector : Sectors) sector.RaiseFloorHeight(P, h);
  return h;
}

void clsMap::Free() {
  Landscape.reset();
  if (FreeButtons) FreeButtons();
  Sectors.clear();
  SectorCount = 0;
  for (auto& slots : Groups) {
    for (auto& list : slots) {
      for (MapBatch& batch : list) {
        batch.VertexBuffer = nullptr;
        batch.IndexBuffer = nullptr;
      }
    }
  }
  Groups.clear();
  for (auto& t : ColorTextures) t = nullptr;
  for (auto& t : NormalTextures) t = nullptr;
  for (auto* t : {&GroundTexture1, &GroundTexture2, &GroundMask, &SkyTextureUp, &SkyTextureDown,
                  &SunTexture, &ButtonTexture, &ButtonLitTexture}) {
    *t = nullptr;
  }
  MapVS = nullptr;
  MapPS = nullptr;
  MapZVS = nullptr;
  MapZPS = nullptr;
  MapDeclaration = nullptr;
  Sky.reset();
}

}  // namespace world
