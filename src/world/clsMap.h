// The map: reads the map file and the geometry file it names, builds the sectors, moving
// sectors, terrain and the map's batches by texture slot and group, and answers the floor
// height query. The objects it hands records to (items, buttons) are reached through the
// callbacks the main form sets.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "render/draw_key.h"
#include "render/wrappers.h"
#include "world/MapTypes.h"
#include "world/clsSky.h"

namespace world {

// Geometry of one texture slot and group, staged until it is uploaded.
struct MapBatch {
  render::Ref<render::Direct3DVertexBuffer9> VertexBuffer;
  render::Ref<render::Direct3DIndexBuffer9> IndexBuffer;
  std::int32_t PrimitiveCount = 0;
  std::vector<MapVertex> Vertices;
  std::int32_t VertexCount = 0;
  std::vector<std::uint16_t> Indices;
  std::int32_t IndexCount = 0;
  bool Ready = false;
};

class clsMap {
 public:
  // Indices are 16-bit: a batch holds at most this many vertices, and geometry beyond it goes
  // on in a further batch of the same slot and group.
  static constexpr std::int32_t MaxBatchVertices = 65536;

  // Reads the map file at path, builds the world and raises LoadComplete. A file that cannot
  // be opened gives an empty world.
  void LoadMap(const std::string& path);
  // Why the last LoadMap gave no ground to stand on ("cannot read <file>: <reason>", or that
  // it names neither a terrain that could be read nor a block); empty when it gave ground.
  std::string LoadFailure;
  // The highest floor (terrain or sector top) not above P, or -999999.
  float GetFloorHeight(const dx9::Vec3& P) const;
  // Releases everything the map holds.
  void Free();
  // The fixed world for the main pass: sky, depth pre-pass, shading pass, buttons, terrain.
  // Runs inside the scene with LightConstants uploaded.
  void Draw();
  // The map's geometry into the shadow map (the shadow pass has bound its target and shaders).
  void DrawShade();
  // Adds what DrawShade reads (declaration, batches, moving sectors' places) to key.
  void AddShadeKey(render::DrawKey& key) const;

  render::Ref<render::Direct3DVertexDeclaration> MapDeclaration;
  render::Ref<render::Direct3DVertexShader9> MapVS;
  render::Ref<render::Direct3DPixelShader9> MapPS;
  render::Ref<render::Direct3DVertexShader9> MapZVS;
  render::Ref<render::Direct3DPixelShader9> MapZPS;
  std::int32_t VertexStride = 0;
  // The batches of a texture slot (1 .. 9) and group (0 .. DoorCount): usually one, more when
  // the geometry passes MaxBatchVertices.
  const std::vector<MapBatch>& Batches(int slot, int group) const;
  // Slots 1 .. 9 (entry 0 stays empty).
  std::array<render::Ref<render::Direct3DTexture9>, 10> ColorTextures;
  std::array<render::Ref<render::Direct3DTexture9>, 10> NormalTextures;
  render::Ref<render::Direct3DTexture9> GroundTexture1, GroundTexture2, GroundMask;
  render::Ref<render::Direct3DTexture9> SkyTextureUp, SkyTextureDown, SunTexture;
  render::Ref<render::Direct3DTexture9> ButtonTexture, ButtonLitTexture;

  // The items' SetStartPoint, called for every placement record in file order. Unset, the map
  // applies the start-point rule itself.
  std::function<void(const MapPoint&)> SetStartPoint;
  // The buttons' add operation for a wall whose ButtonLink is above 0.
  std::function<void(const std::array<MapVertex, 4>&, std::int32_t link, std::int32_t sector)>
      AddWallButton;
  // The buttons' Free, called in the map's release order.
  std::function<void()> FreeButtons;
  // The buttons' Draw, called by Draw with the button pictures bound.
  std::function<void()> DrawButtons;
  // Created at the end of the world build.
  std::unique_ptr<clsSky> Sky;

  std::function<void()> OnLoadComplete;
  void LoadComplete() {
    if (OnLoadComplete) OnLoadComplete();
  }

 private:
  // The files the map text names: loaded once after the last line, in the order of the lines
  // that count, so that a repeated key (the last one wins) costs no repeated load.
  struct MapFiles {
    std::string geometryPath;
    std::string heightPath;
    // One load per target (a texture slot or the terrain), keyed by the target's address, with
    // the picture file it reads (none for the terrain).
    struct Entry {
      const void* target;
      std::string picture;
      std::function<void()> load;
    };
    std::vector<Entry> loads;
    // The pictures whose texture could not be made, each once.
    std::vector<std::string> unreadable;
    void Load(const void* target, std::function<void()> load, std::string picture = {});
    void Texture(render::Ref<render::Direct3DTexture9>& target, std::string name);
  };
  void ProcessLine(std::string line, MapFiles& files);
  void BuildWorld(const std::string& geometryPath);
  std::string GroundFailure(const std::string& path, const std::string& heightPath) const;
  void ReadGeometry(const std::string& geometryPath);
  void UploadBatches();
  // The light and fog values into the shared constant blocks (c10, c11; pixel c0 .. c2).
  void StoreLightBlocks();
  void LoadVertexShaders();
  void LoadPixelShaders();
  void AppendToBatch(const MapVertex* vertices, std::size_t n, const std::uint16_t* indices,
                     std::size_t m, int slot, int group);

  // [group][slot], slot 0 unused.
  std::vector<std::array<std::vector<MapBatch>, 10>> Groups;
  int Slot = 0;
};

}  // namespace world
