// The wall buttons and the moving sectors. Buttons are plates on sector walls that the player
// presses: a button linked to a moving sector ends the application, an unlinked one flashes
// red. Buttons glow, blink while idle, follow their sector's height and report when the last
// shot ended next to them. Moving sectors shift a sector's floor and ceiling together.
#pragma once
#include <array>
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

namespace entities {

class clsProjectile;

// 112 bytes.
struct ButtonRecord {
  dx9::Matrix world;    // object to world of the button model
  std::int32_t sector;  // the sector whose wall carries the button
  std::int32_t link;    // the wall's button link (at least 1)
  dx9::Vec3 position;   // centre of the wall face
  dx9::Vec3 facing;     // the wall's horizontal outward normal
  dx9::Vec4 glow;       // colour added by the button's pixel shader
};
static_assert(sizeof(ButtonRecord) == 112);

class clsButton {
 public:
  // Squared reach of a press, and of the last shot's end for OnStruck.
  static constexpr float PressReachSq = 4.0f;
  static constexpr float StruckReachSq = 3.0f;
  // A press counts when the player looks at the front: facing . LookDir below this.
  static constexpr float FacingLimit = -0.2f;
  // Update steps between two blinks of an idle button.
  static constexpr std::int32_t BlinkPeriod = 128;
  static constexpr const char* ContextMenuImage = "TarvelContextMenu.exe";

  // What a press reaches in objects the main form owns; unset members are skipped.
  struct ButtonLinks {
    std::function<void()> PlayButtonFail;
    std::function<void(const std::string&)> KillProcessByName;
    std::function<void()> UnloadMain;  // ends the application
    // A moving sector stopped at a limit: dust at its foot.
    std::function<void(const dx9::Vec3&)> RaiseDust;
  };
  ButtonLinks Links;
  // The shot whose end position the update tests; none tests nothing.
  const clsProjectile* Projectile = nullptr;

  // The button model, its declaration and shaders. After the device.
  void Init();
  // A button on the wall with these four corners (the first vertex's normal is the facing).
  void Add(const std::array<world::MapVertex, 4>& vertices, std::int32_t link, std::int32_t sector);
  // One 5 ms step: moving sectors, then the buttons.
  void Update();
  // The player presses: every button within reach raises OnPush, each one faced is pressed.
  void Press();
  // Every button with its glow, in the map's pass (which has bound the button pictures to
  // stages 0 and 1 and the shadow map to stage 3).
  void Draw();
  // The moving-sector count (32-bit) and records 1 .. DoorCount, at the file's position.
  void Save(std::ostream& file) const;
  // The mirror of Save into the existing moving sectors (records beyond them are skipped),
  // then every moving sector's sector takes its saved height.
  void Load(std::istream& file);
  // Releases the model, the vertex shader, the pixel shader and the declaration; a second
  // call finds nothing left.
  void Free();

  std::int32_t Count = 0;
  std::vector<ButtonRecord> Buttons;
  std::int32_t BlinkCounter = 0;
  std::unique_ptr<world::clsMesh> Model;
  render::Ref<render::Direct3DVertexDeclaration> Declaration;
  render::Ref<render::Direct3DVertexShader9> VertexShader;
  render::Ref<render::Direct3DPixelShader9> PixelShader;

  std::function<void(std::int32_t iButton)> OnPush;
  std::function<void(std::int32_t iButton, std::int32_t jProjectile)> OnStruck;
  void Push(std::int32_t iButton) {
    if (OnPush) OnPush(iButton);
  }
  void Struck(std::int32_t iButton, std::int32_t jProjectile) {
    if (OnStruck) OnStruck(iButton, jProjectile);
  }

 private:
  void UpdateDoors();
  void UpdateButtons();
};

}  // namespace entities
