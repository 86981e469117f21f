// The items' placement, per-step update, shot and state-file records.
#include "entities/clsItems.h"

#include "core/player_view.h"
#include "entities/clsProjectile.h"
#include "entities/object_constants.h"
#include "entities/record_io.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace entities {

namespace {

constexpr float NoFloor = -999999.0f;

// The icon pictures are written by the desktop icons where the program may write.
std::string PicturePath(const std::string& imageName) {
  return platform::WritablePath("3DEngine\\Meshes\\" + imageName, platform::WriteArea::Cache);
}

}  // namespace

void clsItems::Init() {
  const auto& device = render::Device;
  if (!device) return;
  Declaration = device->CreateVertexDeclaration(ModelVertexElements().data());
  VertexShader = device->CreateVertexShader(
      platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Model.vsh.shader"));
  PixelShader = device->CreatePixelShader(
      platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Model.psh.shader"));
  Models.push_back(std::make_unique<world::clsMesh>());
  Models.back()->LoadMesh(platform::ResolveAppPath("\\3DEngine\\Meshes\\medkit.mesh"), 1.0f,
                          dx9::Vec3{0, 0, 0});
}

float clsItems::FloorBelow(const dx9::Vec3& p) const {
  return Map ? Map->GetFloorHeight(p) : NoFloor;
}

void clsItems::Add(const world::MapPoint& p, const std::string& /*meshName*/,
                   const std::string& imageName, const std::string& target) {
  const std::size_t n = static_cast<std::size_t>(Count);
  Textures.resize(n + 1);
  if (render::Device) {
    Textures[n] = render::LoadTexture(render::Device, PicturePath(imageName), 0, 0, 0, 0,
                                      dx9::D3DFMT_A8R8G8B8, dx9::D3DPOOL_MANAGED,
                                      dx9::D3DX_FILTER_BOX, dx9::D3DX_FILTER_LINEAR, 0);
  }
  Items.resize(n + 1);
  Targets.resize(n + 1);
  ItemRecord& item = Items[n];
  item.basePos =
      dx9::Vec3{static_cast<float>(p.x), static_cast<float>(p.y + 4), static_cast<float>(p.z)};
  item.basePos.y += FloorBelow(item.basePos);
  item.pos = item.basePos;
  dx9::MatrixIdentity(item.world);
  item.meshIndex = 0;
  Targets[n] = target;
  Count += 1;
}

void clsItems::Clear() {
  Count = 0;
  Items.clear();
  Targets.clear();
  Textures.clear();
}

void clsItems::SetStartPoint(const world::MapPoint& p) {
  if (p.kind != 0) return;
  world::StartPoint = dx9::Vec3{static_cast<float>(p.x), p.y + 0.5f, static_cast<float>(p.z)};
  world::StartPoint.y = FloorBelow(world::StartPoint) + StartLift;
}

void clsItems::UpdateMuzzle() {
  dx9::Vec3 drop;
  dx9::Vec3Scale(drop, core::UpDir, MuzzleDrop);
  dx9::Vec3Subtract(Muzzle, core::PlayerPos, drop);
}

void clsItems::Update() {
  dx9::Matrix turn, move;
  dx9::MatrixRotationY(turn, ItemTurn);
  for (std::int32_t i = 0; i < Count; ++i) {
    ItemRecord& item = Items[i];
    dx9::MatrixTranslation(move, item.pos.x, item.pos.y, item.pos.z);
    dx9::MatrixMultiply(item.world, turn, move);
  }
}

void clsItems::DrawModel(std::int32_t meshIndex) {
  if (meshIndex >= 0 && meshIndex < static_cast<std::int32_t>(Models.size()) && Models[meshIndex])
    Models[meshIndex]->Draw();
}

void clsItems::Draw() {
  const auto& device = render::Device;
  if (!device) return;
  BeginModelPass(Declaration, VertexShader, PixelShader);
  for (std::int32_t i = 0; i < Count; ++i) {
    FillObjectConstants(Items[i].world, Items[i].pos);
    device->SetVertexShaderConstantF(0, &render::VSConstants[0].x, 16);
    device->SetTexture(0, i < static_cast<std::int32_t>(Textures.size()) ? Textures[i] : nullptr);
    DrawModel(Items[i].meshIndex);
  }
}

void clsItems::DrawShade() {
  const auto& device = render::Device;
  if (!device) return;
  device->SetVertexDeclaration(Declaration);
  dx9::Vec4 registers[4];
  for (std::int32_t i = 0; i < Count; ++i) {
    StoreLightTransform(registers, Items[i].world);
    device->SetVertexShaderConstantF(0, &registers[0].x, 4);
    DrawModel(Items[i].meshIndex);
  }
}

void clsItems::AddShadeKey(render::DrawKey& key) const {
  key.AddObject(Declaration);
  for (const auto& model : Models) {
    key.AddWord(model != nullptr);
    if (model) model->AddDrawKey(key);
  }
  key.AddWord(static_cast<std::uint32_t>(Count));
  for (std::int32_t i = 0; i < Count; ++i) {
    key.AddMatrix(Items[i].world);
    key.AddWord(static_cast<std::uint32_t>(Items[i].meshIndex));
  }
}

void clsItems::Fire() {
  if (!Projectile) return;
  dx9::Vec3 direction;
  dx9::Vec3Add(direction, core::LookDir, core::PlayerVel);
  Projectile->Fire(Muzzle, direction);
}

void clsItems::Save(std::ostream& file) const {
  WriteRecord(file, Count);
  for (std::int32_t i = 0; i < Count; ++i) WriteRecord(file, Items[i]);
}

void clsItems::Load(std::istream& file) {
  std::int32_t n = 0;
  if (!ReadRecord(file, n) || n < 0) return;
  const std::int32_t room = static_cast<std::int32_t>(Items.size());
  std::int32_t read = 0;
  while (read < n && read < room && ReadRecord(file, Items[read])) ++read;
  SkipRecords(file, static_cast<std::int64_t>(n) - read, sizeof(ItemRecord));
  Count = read;
}

void clsItems::Free() {
  Textures.clear();
  Models.clear();
  Declaration = nullptr;
  VertexShader = nullptr;
  PixelShader = nullptr;
}

}  // namespace entities
