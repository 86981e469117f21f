// The console overlay and the head-up display: a short message drawn into a 576 x 44 picture
// as white text on a dark backing, in one line or two (a long line wraps, a line too long even
// so is shortened in its middle), copied into a texture and shown for 4 s centred above the
// middle of the screen at its own size, fading out in the last second; the corner panels, the
// flash and the crosshair, drawn last in every frame through the sprites.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "render/wrappers.h"

namespace entities {

class clsSprite;

class clsConsole {
 public:
  // Two lines of about 69 characters of the message face (a margin on either side).
  static constexpr int kMessageWidth = 576;
  static constexpr int kMessageHeight = 44;
  // Update steps a message shows (4 s at 5 ms a step), the last of them fading out.
  static constexpr std::int32_t kMessageSteps = 800;
  static constexpr std::int32_t kFadeSteps = 200;

  // The sprite renderer the head-up display draws with.
  clsSprite* Sprite = nullptr;

  // After the graphics device and the sprites exist.
  void Init();
  // Shows text (replacing a message that shows) for the next 4 s, or for the given steps; a
  // newline starts its second line.
  void Print(const std::string& text, std::int32_t steps = kMessageSteps);
  // One 5 ms step.
  void Update();
  // The head-up display; last before the end of the scene.
  void Draw();
  void Free();

  std::int32_t MessageTimer() const { return messageTimer; }
  std::int32_t FlashTimer() const { return flashTimer; }
  // The pixels last copied into the message texture (0xAARRGGBB, top row first).
  const std::vector<std::uint32_t>& MessagePixels() const { return pixels; }

 private:
  render::Ref<render::Direct3DTexture9> Crosshair, Bar, Blood;
  render::Ref<render::Direct3DTexture9> Panel96, Panel128;
  render::Ref<render::Direct3DSurface9> Panel96Surface, Panel128Surface;
  render::Ref<render::Direct3DTexture9> MessageTexture;
  render::Ref<render::Direct3DSurface9> MessageSurface;
  std::unique_ptr<platform::PictureBox> picMSG;
  std::vector<std::uint32_t> pixels;
  // The columns the message's backing takes from the left of the picture.
  int messageUsed = 0;
  std::int32_t messageTimer = 0;
  std::int32_t flashTimer = 0;
};

}  // namespace entities
