// The console overlay and the head-up display.
#include "entities/clsConsole.h"

#include <algorithm>

#include "core/shared_state.h"
#include "entities/clsSprite.h"
#include "platform/paths.h"
#include "render/device_setup.h"

namespace entities {

using namespace dx9;
using render::Device;

namespace {

// The message face: the system's monospace face, bold, read easily over sky and meadow.
constexpr const char* kMessageFont = "DejaVu Sans Mono Bold 10";
// Where the text starts in the picture, and the backing's margin around it.
constexpr int kTextLeft = 8;
constexpr int kTextTop = 3;
// The backing behind the text: black, 70 % opaque.
constexpr std::uint32_t kBackingAlpha = 178;

render::Ref<render::Direct3DTexture9> LoadTex(const char* relative) {
  return render::LoadTexture(Device, platform::ResolveAppPath(relative), 0, 0, 0, 0,
                             D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_FILTER_LINEAR,
                             0);
}

// A managed texture of the given size, cleared to transparent, and its surface.
render::Ref<render::Direct3DTexture9> ClearTexture(int w, int h,
                                                   render::Ref<render::Direct3DSurface9>& surface) {
  auto texture = Device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  surface = texture ? texture->GetSurfaceLevel(0) : nullptr;
  if (surface) {
    std::vector<std::uint32_t> zero(static_cast<size_t>(w) * h, 0);
    RECT all{0, 0, w, h};
    surface->SetData(&all, zero.data(), static_cast<std::uint32_t>(zero.size() * 4));
  }
  return texture;
}

}  // namespace

void clsConsole::Init() {
  if (Device) {
    Crosshair = LoadTex("\\3DEngine\\tex\\1.png");
    Bar = LoadTex("\\3DEngine\\tex\\bar.png");
    Blood = LoadTex("\\3DEngine\\tex\\blood.png");
  }
  pixels.assign(static_cast<size_t>(kMessageWidth) * kMessageHeight, 0);
  if (Device) {
    Panel96 = ClearTexture(96, 24, Panel96Surface);
    Panel128 = ClearTexture(128, 64, Panel128Surface);
  }
  // Its own colours: the theme (and with it the toolkit) is not needed for the first frame.
  picMSG = std::make_unique<platform::PictureBox>(kMessageWidth, kMessageHeight, 0xFF000000u,
                                                  0xFFFFFFFFu);
  if (Device) {
    MessageTexture = Device->CreateTexture(kMessageWidth, kMessageHeight, 1, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED);
    MessageSurface = MessageTexture ? MessageTexture->GetSurfaceLevel(0) : nullptr;
  }
}

void clsConsole::Print(const std::string& text, std::int32_t steps) {
  if (!picMSG) return;
  picMSG->Cls();
  // The text ends a margin short of the right edge, where the backing ends.
  const int textBottom = picMSG->DrawTextBlock(
      text, kTextLeft, kTextTop, kMessageWidth - kTextLeft - 1, kMessageHeight, kMessageFont);
  // The backing reaches a margin below the last line; the rows below stay clear.
  const int backingBottom = std::min(kMessageHeight - 1, textBottom + kTextTop + 1);
  // The capture: the text's brightness is its coverage. White text lies over a dark backing
  // that reaches a margin past the last lit column; the rest of the picture stays clear.
  platform::Picture image = picMSG->Image();
  std::vector<std::uint32_t> coverage(image.argb.size());
  int right = 0;
  for (size_t i = 0; i < image.argb.size(); ++i) {
    std::uint32_t p = image.argb[i];
    coverage[i] = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
    if (coverage[i] > 0) right = std::max(right, static_cast<int>(i % kMessageWidth) + 1);
  }
  // The outer columns stay clear: filtering at the texture's edge reaches the opposite one.
  const int backingRight = right > 0 ? std::min(kMessageWidth - 1, right + kTextLeft) : 0;
  messageUsed = backingRight + 1;
  for (size_t i = 0; i < coverage.size(); ++i) {
    const int x = static_cast<int>(i % kMessageWidth);
    const int y = static_cast<int>(i / kMessageWidth);
    const bool backed = x >= 1 && x < backingRight && y < backingBottom;
    // Text over backing, not premultiplied: alpha t + b(1 - t), grey level t / alpha.
    const std::uint32_t t = coverage[i], b = backed ? kBackingAlpha : 0;
    const std::uint32_t a = t + b * (255 - t) / 255;
    const std::uint32_t grey = a > 0 ? std::min<std::uint32_t>(255, t * 255 / a) : 0;
    pixels[i] = a << 24 | grey << 16 | grey << 8 | grey;
  }
  if (MessageSurface) {
    RECT rect{0, 0, kMessageWidth, kMessageHeight};
    MessageSurface->SetData(&rect, pixels.data(), kMessageWidth * kMessageHeight * 4);
  }
  messageTimer = steps;
}

void clsConsole::Update() {
  if (messageTimer > 0) --messageTimer;
  if (flashTimer > 0) --flashTimer;
}

void clsConsole::Draw() {
  if (!Device || Sprite == nullptr) return;
  const float W = static_cast<float>(core::ScreenWidth), H = static_cast<float>(core::ScreenHeight);
  const float halfW = static_cast<float>(core::ScreenWidth / 2);
  const float halfH = static_cast<float>(core::ScreenHeight / 2);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Device->SetRenderState(D3DRS_ZENABLE, 0);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Sprite->Draw(Panel96, 52, 16, 96, 24, 1);
  Sprite->Draw(Panel128, 68, H - 36, 128, 64, 1);
  // The three slot rectangles at (W + 136 i - 476, H - 36) have no textures (nothing creates
  // them), so they are not drawn: they would repeat whatever texture stage 1 held.
  // At the picture's own size, so the letters stay sharp, the used part centred, the first
  // line's top 76 pixels above the middle; full opacity (0.5 to the sprites) until the fade.
  const float unused = static_cast<float>((kMessageWidth - messageUsed) / 2);
  if (messageTimer > 0)
    Sprite->Draw(MessageTexture, halfW + unused, halfH - 76 + kMessageHeight / 2, kMessageWidth,
                 kMessageHeight,
                 0.5f * std::min(1.0f, static_cast<float>(messageTimer) / kFadeSteps));
  if (flashTimer > 0) Sprite->Draw(Blood, halfW, halfH, W, H, flashTimer * 0.01f);
  Sprite->Draw(Crosshair, halfW, halfH, 64, 64, 1);
}

void clsConsole::Free() {
  Crosshair = Bar = Blood = nullptr;
  Panel96Surface = Panel128Surface = nullptr;
  Panel96 = Panel128 = nullptr;
  MessageSurface = nullptr;
  MessageTexture = nullptr;
}

}  // namespace entities
