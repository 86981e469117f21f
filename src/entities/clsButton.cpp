// The buttons' placement, per-step update, press and the moving sectors' motion and records.
#include "entities/clsButton.h"

#include <algorithm>

#include "core/player_view.h"
#include "entities/clsProjectile.h"
#include "entities/object_constants.h"
#include "entities/record_io.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "world/modWorld.h"

namespace entities {

namespace {

constexpr float RedFade = 0.02f;
constexpr float GreenFade = 0.02f;
constexpr float BlueFade = 0.05f;
constexpr dx9::Vec4 FailFlash{0.6f, 0.0f, 0.0f, 0.0f};

// The button model's placement: the inverse of a look from the wall's centre outwards.
void PlaceButton(ButtonRecord& b) {
  dx9::Vec3 at;
  dx9::Vec3Add(at, b.position, b.facing);
  dx9::Matrix look;
  dx9::MatrixLookAtLH(look, b.position, at, dx9::Vec3{0, 1, 0});
  dx9::MatrixInverse(b.world, nullptr, look);
}

float DistanceSq(const dx9::Vec3& a, const dx9::Vec3& b) {
  dx9::Vec3 d;
  dx9::Vec3Subtract(d, a, b);
  return dx9::Vec3LengthSq(d);
}

world::clsSector* SectorAt(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(world::Sectors.size())) return nullptr;
  return &world::Sectors[index];
}

// The sector follows its moving sector's offset.
void ApplyDoorHeight(world::DoorRecord& door) {
  world::clsSector* sector = SectorAt(door.sector);
  if (!sector) return;
  sector->yMin = door.baseFloor + door.offset;
  sector->yMax = door.baseCeiling + door.offset;
  door.centre.y = (sector->yMin + sector->yMax) * 0.5f;
  sector->yMid = door.centre.y;
}

// Moving sectors 1 .. DoorSlots() exist in the table (entry 0 is unused).
std::int32_t DoorSlots() {
  const std::int32_t rows = static_cast<std::int32_t>(world::Doors.size()) - 1;
  return std::max(0, std::min(world::DoorCount, rows));
}

}  // namespace

void clsButton::Init() {
  const auto& device = render::Device;
  if (!device) return;
  Model = std::make_unique<world::clsMesh>();
  Model->BuildButtonMesh();
  Declaration = device->CreateVertexDeclaration(ModelVertexElements().data());
  VertexShader = device->CreateVertexShader(
      platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Button.vsh.shader"));
  PixelShader = device->CreatePixelShader(
      platform::ResolveAppPath("\\3DEngine\\ShaderCompiler\\Out\\Button.psh.shader"));
}

void clsButton::Add(const std::array<world::MapVertex, 4>& vertices, std::int32_t link,
                    std::int32_t sector) {
  const std::size_t n = static_cast<std::size_t>(Count);
  Buttons.resize(n + 1);
  ButtonRecord& b = Buttons[n];
  b.facing = dx9::Vec3{vertices[0].nx, vertices[0].ny, vertices[0].nz};
  dx9::Vec3 sum{0, 0, 0};
  for (const world::MapVertex& v : vertices) dx9::Vec3Add(sum, sum, dx9::Vec3{v.x, v.y, v.z});
  dx9::Vec3Scale(b.position, sum, 0.25f);
  dx9::MatrixIdentity(b.world);
  PlaceButton(b);
  b.link = link;
  b.sector = sector;
  b.glow = dx9::Vec4{0, 0, 0, 0};
  Count += 1;
}

void clsButton::Update() {
  UpdateDoors();
  UpdateButtons();
  BlinkCounter = (BlinkCounter + 1) % BlinkPeriod;
}

void clsButton::UpdateDoors() {
  for (std::int32_t j = 1; j <= DoorSlots(); ++j) {
    world::DoorRecord& door = world::Doors[j];
    if (door.speed == 0) continue;
    door.offset += door.speed;
    if (door.offset <= door.lowerLimit) {
      door.offset = door.lowerLimit;
      door.speed = 0;
    } else if (door.offset >= door.upperLimit) {
      door.offset = door.upperLimit;
      door.speed = 0;
    }
    ApplyDoorHeight(door);
    dx9::MatrixTranslation(door.world, 0, door.offset, 0);
    if (door.speed == 0 && Links.RaiseDust)
      Links.RaiseDust(dx9::Vec3{door.centre.x, door.baseFloor + door.offset, door.centre.z});
  }
}

void clsButton::UpdateButtons() {
  for (std::int32_t i = 0; i < Count; ++i) {
    ButtonRecord& b = Buttons[i];
    bool idle = true;
    if (b.glow.x > 0) {
      b.glow.x -= RedFade;
      idle = false;
    }
    if (b.glow.y > 0) {
      b.glow.y -= GreenFade;
      idle = false;
    }
    if (b.glow.z > 0) {
      b.glow.z -= BlueFade;
      idle = false;
    }
    if (idle && BlinkCounter == 0) b.glow.z = 1.0f;
    if (const world::clsSector* sector = SectorAt(b.sector);
        sector && sector->yMid != b.position.y) {
      b.position.y = sector->yMid;
      PlaceButton(b);
    }
    if (Projectile && DistanceSq(b.position, Projectile->LastPos) < StruckReachSq) Struck(i, 0);
  }
}

void clsButton::Press() {
  for (std::int32_t i = 0; i < Count; ++i) {
    if (DistanceSq(Buttons[i].position, core::PlayerPos) >= PressReachSq) continue;
    Push(i);
    ButtonRecord& b = Buttons[i];
    if (dx9::Vec3Dot(b.facing, core::LookDir) >= FacingLimit) continue;
    for (std::int32_t j = 1; j <= DoorSlots(); ++j) {
      if (world::Doors[j].link != b.link) continue;
      if (Links.KillProcessByName) Links.KillProcessByName(ContextMenuImage);
      if (Links.UnloadMain) Links.UnloadMain();
      return;  // the application has ended
    }
    b.glow = FailFlash;
    if (Links.PlayButtonFail) Links.PlayButtonFail();
  }
}

void clsButton::Draw() {
  const auto& device = render::Device;
  if (!device) return;
  BeginModelPass(Declaration, VertexShader, PixelShader);
  for (std::int32_t i = 0; i < Count; ++i) {
    const ButtonRecord& b = Buttons[i];
    FillObjectConstants(b.world, b.position);
    device->SetVertexShaderConstantF(0, &render::VSConstants[0].x, 16);
    device->SetPixelShaderConstantF(3, &b.glow.x, 1);
    if (Model) Model->Draw();
  }
}

void clsButton::Save(std::ostream& file) const {
  const std::int32_t n = DoorSlots();
  WriteRecord(file, n);
  for (std::int32_t j = 1; j <= n; ++j) WriteRecord(file, world::Doors[j]);
}

void clsButton::Load(std::istream& file) {
  std::int32_t n = 0;
  if (!ReadRecord(file, n) || n < 0) return;
  const std::int32_t room = DoorSlots();
  std::int32_t read = 0;
  while (read < n && read < room && ReadRecord(file, world::Doors[read + 1])) ++read;
  SkipRecords(file, static_cast<std::int64_t>(n) - read, sizeof(world::DoorRecord));
  for (std::int32_t j = 1; j <= room; ++j) ApplyDoorHeight(world::Doors[j]);
}

void clsButton::Free() {
  Model.reset();
  VertexShader = nullptr;
  PixelShader = nullptr;
  Declaration = nullptr;
}

}  // namespace entities
