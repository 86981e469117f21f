// A GL device on a private X server for pixel tests: a 64 x 48 SDL window, a device on it, small
// shaders, Up draws, and read-back of the back buffer (row 0 at the top).
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dx9_vb/dx9_vb.h"

namespace gltest {

inline constexpr int kWidth = 64;
inline constexpr int kHeight = 48;

// The parameter: whether the device may use glClipControl (false: the vertex-stage fallback).
class GlDeviceTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A shader from source text (prelude added by the device); the fixture releases it.
  dx9::Handle VertexShader(const std::string& text);
  dx9::Handle PixelShader(const std::string& text);
  // Binds a pass-through vertex shader for POSITION (and TEXCOORD0 as uv) and a pixel shader
  // that writes c0 (or, with texture, samples s0 at uv).
  void UseFlatColor(float r, float g, float b, float a = 1.0f);
  void UseTexture();
  // Declarations: POSITION FLOAT3 (stride 12), or POSITION FLOAT3 + TEXCOORD0 FLOAT2 (20).
  void UsePositions();
  void UsePositionsAndUv();
  // Draws an Up list/strip/fan from floats.
  void DrawUp(std::uint32_t type, std::uint32_t primitives, const std::vector<float>& vertices,
              std::uint32_t stride = 12);
  // The back buffer, 0xAARRGGBB per pixel, top row first.
  std::vector<std::uint32_t> BackBuffer();
  std::uint32_t Pixel(const std::vector<std::uint32_t>& pixels, int x, int y) {
    return pixels[std::size_t(y) * kWidth + x];
  }
  // Releases handle with release at tear-down.
  dx9::Handle Keep(dx9::Handle handle, void (*release)(dx9::Handle));

  SDL_Window* window_ = nullptr;
  platform::HWND hwnd_ = 0;
  dx9::Handle d3d_ = 0;
  dx9::Handle dev_ = 0;

 private:
  std::vector<std::pair<dx9::Handle, void (*)(dx9::Handle)>> kept_;
};

// Channels of two colours differ by at most tolerance.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2);
std::string Hex(std::uint32_t color);

}  // namespace gltest
