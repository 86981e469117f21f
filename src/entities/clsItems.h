// The icon items: small box models standing on the ground of the map, one per desktop entry,
// each with its icon picture and its target text. Also sets the player's start point while the
// map loads and the muzzle point every shot starts from, and fires the shot.
#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "render/wrappers.h"
#include "world/MapTypes.h"
#include "world/clsMesh.h"

namespace world {
class clsMap;
}

namespace entities {

class clsProjectile;

// 92 bytes, the same in memory and in the state file.
struct ItemRecord {
  dx9::Vec3 basePos;       // placement computed by Add
  dx9::Vec3 pos;           // current position: drawing and the shot's hit test
  dx9::Matrix world;       // object to world, rebuilt every update step
  std::int32_t meshIndex;  // always model 0
};
static_assert(sizeof(ItemRecord) == 92);

class clsItems {
 public:
  // Height above the ground a placement stands at, and the start point's lift.
  static constexpr float ItemLift = 4.0f;
  static constexpr float StartLift = 4.0f;
  // How far below the eye the muzzle sits, along the camera's up axis.
  static constexpr float MuzzleDrop = 0.55f;
  // The fixed turn of every item's model about y, in radians.
  static constexpr float ItemTurn = 1.0f;

  // The map whose floor the items stand on; none gives every placement no floor.
  const world::clsMap* Map = nullptr;
  // The shot Fire starts.
  clsProjectile* Projectile = nullptr;

  // The model's declaration and shaders, and the box model as model 0. After the device.
  void Init();
  // Appends one item at point p, standing on the floor below it. meshName does not choose the
  // model: every item uses model 0. imageName names the icon picture under the meshes folder.
  void Add(const world::MapPoint& p, const std::string& meshName, const std::string& imageName,
           const std::string& target);
  // Empties the collection (count 0, every table emptied) before the items are added again.
  void Clear();
  // A placement record of the map: kind 0 moves the start point there; the last one wins.
  void SetStartPoint(const world::MapPoint& p);
  void UpdateMuzzle();
  // One 5 ms step.
  void Update();
  // Every item with its picture on stage 0, in the main pass (stage 3 keeps the shadow map).
  void Draw();
  // Every item into the shadow map, with the shadow pass's shaders.
  void DrawShade();
  // Adds what DrawShade reads (declaration, models, every item's place) to key.
  void AddShadeKey(render::DrawKey& key) const;
  // Fires the shot from the muzzle along LookDir + PlayerVel.
  void Fire();
  // The count (32-bit) and the records, at the file's current position.
  void Save(std::ostream& file) const;
  // The mirror of Save, into the existing table without growing it: records beyond the table
  // are skipped, and the count becomes the number of records read.
  void Load(std::istream& file);
  // Releases the pictures, the models, the declaration and the shaders.
  void Free();

  std::int32_t Count = 0;
  std::vector<ItemRecord> Items;
  std::vector<std::string> Targets;
  dx9::Vec3 Muzzle{};
  // Parallel to Items; none where the picture could not be loaded.
  std::vector<render::Ref<render::Direct3DTexture9>> Textures;
  std::vector<std::unique_ptr<world::clsMesh>> Models;
  render::Ref<render::Direct3DVertexDeclaration> Declaration;
  render::Ref<render::Direct3DVertexShader9> VertexShader;
  render::Ref<render::Direct3DPixelShader9> PixelShader;

  std::function<void(const std::string& sender, std::int32_t index)> OnTake;
  void Take(const std::string& sender, std::int32_t index) {
    if (OnTake) OnTake(sender, index);
  }

 private:
  float FloorBelow(const dx9::Vec3& p) const;
  void DrawModel(std::int32_t meshIndex);
};

}  // namespace entities
