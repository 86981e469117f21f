// Milliseconds per frame of the shipped world from the start point at 1920 x 1080 on this
// machine's GL (a private Xvfb): the whole frame with the shadow pass, the same without it,
// each against a frame that only clears and presents, and the ratio of the two; and the
// still world's frame as the frame loop draws it (the shadow map kept while nothing that
// casts moves) against the whole frame (goal at most 0.75 of it); and the floor: the GL calls
// of one whole frame recorded and replayed without the graphics layer (the whole frame at most
// 1.10 times the replay). The replayed picture must equal the frame's, or the bench fails.
// The whole frame's picture is compared with the reference picture start_view_reference.png
// beside this file: at least 99.9 % of its pixels within 2 levels in each channel. That
// reference was drawn by the program as it was before the passes were made cheaper, with
//   build/bench/bench_start_view --write-reference bench/start_view_reference.png
// (which writes the picture and measures nothing); the same command renews it.
#include <SDL.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/player.h"
#include "core/shared_state.h"
#include "dx9_vb/dx9_vb.h"
#include "entities/clsButton.h"
#include "entities/clsShadow.h"
#include "platform/paths.h"
#include "platform/sdl_windows.h"
#include "render/device_setup.h"
#include "replay/gl_capture.h"
#include "report/report.h"
#include "support/xserver.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 5;  // frames per round

const bench::Figure kClear{"clear_and_present_ms", "ms", {}, ""};
const bench::Figure kFull{"start_view_frame_ms", "ms", {}, "clear_and_present_ms"};
const bench::Figure kFullToClear{"ratio_full_to_clear", "x", bench::AtMost(11.4), ""};
const bench::Figure kNoShadow{
    "start_view_without_shadow_pass_ms", "ms", {}, "clear_and_present_ms"};
const bench::Figure kShadowShare{"ratio_full_to_no_shadow", "x", {}, ""};
const bench::Figure kStill{"still_start_view_frame_ms", "ms", {}, "start_view_frame_ms"};
const bench::Figure kStillShare{"ratio_still_to_full", "x", bench::AtMost(0.75), ""};
const bench::Figure kStillToClear{"ratio_still_to_clear", "x", bench::AtMost(8.0), ""};
const bench::Figure kReplay{"replayed_start_view_frame_ms", "ms", {}, "clear_and_present_ms"};
const bench::Figure kReplayShare{"ratio_full_to_replay", "x", bench::AtMost(1.10), ""};
const bench::Figure kSamePicture{"start_view_pixels_within_2_levels_percent", "%",
                                 bench::AtLeast(99.9), ""};
const char* const kReference = TARVEL_BENCH_DIR "/start_view_reference.png";

// The back buffer's pixels.
std::vector<std::uint32_t> BackBuffer() {
  dx9::SurfacePixels shot;
  auto target = render::Device->GetRenderTarget(0);
  if (target) dx9::surf_ReadPixels(target->Ptr(), &shot);
  return shot.argb;
}

// Writes the pixels (0xAARRGGBB, top row first) as an RGB PNG.
bool WritePicture(const std::vector<std::uint32_t>& argb, const char* path) {
  std::vector<unsigned char> rgb;
  rgb.reserve(argb.size() * 3);
  for (std::uint32_t p : argb) {
    rgb.push_back((p >> 16) & 0xFF);
    rgb.push_back((p >> 8) & 0xFF);
    rgb.push_back(p & 0xFF);
  }
  return argb.size() == std::size_t(kWidth) * kHeight &&
         stbi_write_png(path, kWidth, kHeight, 3, rgb.data(), kWidth * 3) != 0;
}

struct PictureComparison {
  double withinPercent = -1;  // share of pixels within 2 levels; -1 when not compared
  int largest = 0;            // the largest difference in a channel
};

// How far the pixels are from the reference picture's.
PictureComparison CompareWithReference(const std::vector<std::uint32_t>& argb) {
  PictureComparison result;
  int w = 0, h = 0, n = 0;
  unsigned char* ref = stbi_load(kReference, &w, &h, &n, 3);
  if (!ref) {
    std::fprintf(stderr, "start_view: cannot read the reference picture %s\n", kReference);
    return result;
  }
  if (w == kWidth && h == kHeight && argb.size() == std::size_t(w) * h) {
    std::size_t within = 0;
    for (std::size_t i = 0; i < argb.size(); ++i) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int drawn = int(argb[i] >> (16 - 8 * c)) & 0xFF;
        worst = std::max(worst, std::abs(drawn - int(ref[i * 3 + c])));
      }
      within += worst <= 2;
      result.largest = std::max(result.largest, worst);
    }
    result.withinPercent = 100.0 * double(within) / double(argb.size());
  } else {
    std::fprintf(stderr, "start_view: the reference picture is %dx%d, the frame %dx%d\n", w, h,
                 kWidth, kHeight);
  }
  stbi_image_free(ref);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const char* writeReference =
      argc == 3 && std::strcmp(argv[1], "--write-reference") == 0 ? argv[2] : nullptr;
  if (argc > 1 && !writeReference) {
    std::fprintf(stderr, "usage: %s [--write-reference PNG]\n", argv[0]);
    return 2;
  }
  if (!writeReference)
    bench::Announce({kClear, kFull, kFullToClear, kNoShadow, kShadowShare, kStill, kStillShare,
                     kStillToClear, kReplay, kReplayShare, kSamePicture});
  testsupport::XServer x(false, kWidth, kHeight);
  if (!x.Ok()) return std::fprintf(stderr, "no Xvfb\n"), 1;
  x.Export();
  if (!platform::EnsureSdlVideo() || !dx9::SelectBackend(dx9::Backend::Gl)) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  platform::HWND hwnd = platform::RegisterSdlWindow(window);
  platform::SetAppPathForTests(TARVEL_BIN_DIR);
  core::ScreenWidth = kWidth;
  core::ScreenHeight = kHeight;
  render::CreateGraphicsDevice(hwnd);
  world::clsMap map;
  entities::clsButton buttons;
  buttons.Init();
  map.AddWallButton = [&](const std::array<world::MapVertex, 4>& v, std::int32_t link,
                          std::int32_t sector) { buttons.Add(v, link, sector); };
  map.DrawButtons = [&] { buttons.Draw(); };
  map.FreeButtons = [&] { buttons.Free(); };
  map.LoadMap(platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map"));
  app::ResetPlayer();
  app::UpdateCamera();
  entities::clsShadow shadow;
  shadow.Init();
  const auto& device = render::Device;

  // shadows: draw the shadow pass (always, or kept: only when its casters changed).
  enum class Shadows { None, Always, Kept };
  auto frame = [&](Shadows shadows) {
    if (shadows == Shadows::Always ||
        (shadows == Shadows::Kept &&
         shadow.NeedsPass(entities::ShadowCasters(&map, world::Landscape.get(), nullptr)))) {
      shadow.BeginPass();
      map.DrawShade();
      if (world::Landscape) world::Landscape->DrawShade();
      shadow.EndPass();
    }
    device->Clear(dx9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    device->SetPixelShaderConstantF(0, &render::LightConstants[0].x, 3);
    map.Draw();
    device->EndScene();
    device->Present();
  };
  auto clearFrame = [&] {
    device->Clear(dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->Present();
  };
  // Warm up, then rounds of each kind of frame in turn, so that a change of the machine's
  // load falls on all three alike.
  frame(Shadows::Always);
  frame(Shadows::None);
  frame(Shadows::Kept);
  clearFrame();
  frame(Shadows::Always);
  const std::vector<std::uint32_t> picture = BackBuffer();
  // The device and the window go before the X server does.
  auto end = [&](int status) {
    shadow.Free();
    map.Free();
    world::ResetWorldState();
    render::ReleaseGraphics();
    platform::UnregisterSdlWindow(hwnd);
    SDL_DestroyWindow(window);
    return status;
  };
  if (writeReference) {
    if (WritePicture(picture, writeReference)) return end(0);
    std::fprintf(stderr, "start_view: cannot write %s\n", writeReference);
    return end(1);
  }
  const PictureComparison comparison = CompareWithReference(picture);
  // The floor: one whole frame's GL calls, replayed; its picture must be the frame's.
  frame(Shadows::Always);
  bench::GlCapture capture;
  capture.Start();
  frame(Shadows::Always);
  capture.Stop();
  const std::vector<std::uint32_t> drawn = BackBuffer();
  clearFrame();
  capture.Replay(window);
  if (drawn.empty() || BackBuffer() != drawn) {
    std::fprintf(stderr, "start_view: the replay of %zu GL calls drew another picture\n",
                 capture.Calls());
    return end(1);
  }
  std::vector<double> full, noShadow, clear, share, still, stillShare, replay, replayShare,
      fullToClear, stillToClear;
  for (int r = 0; r < bench::kRounds; ++r) {
    full.push_back(bench::MillisecondsPerCall(kFrames, [&] { frame(Shadows::Always); }));
    noShadow.push_back(bench::MillisecondsPerCall(kFrames, [&] { frame(Shadows::None); }));
    still.push_back(bench::MillisecondsPerCall(kFrames, [&] { frame(Shadows::Kept); }));
    clear.push_back(bench::MillisecondsPerCall(kFrames, clearFrame));
    replay.push_back(bench::MillisecondsPerCall(kFrames, [&] { capture.Replay(window); }));
    share.push_back(full.back() / noShadow.back());
    stillShare.push_back(still.back() / full.back());
    replayShare.push_back(full.back() / replay.back());
    fullToClear.push_back(full.back() / clear.back());
    stillToClear.push_back(still.back() / clear.back());
  }
  bench::Report(kClear, bench::Median(clear));
  bench::Report(kFull, bench::Median(full));
  bench::Report(kFullToClear, bench::Median(fullToClear));
  bench::Report(kNoShadow, bench::Median(noShadow));
  bench::Report(kShadowShare, bench::Median(share));
  bench::Report(kStill, bench::Median(still));
  bench::Report(kStillShare, bench::Median(stillShare));
  bench::Report(kStillToClear, bench::Median(stillToClear));
  bench::Report(kReplay, bench::Median(replay), std::to_string(capture.Calls()) + " GL calls");
  bench::Report(kReplayShare, bench::Median(replayShare));
  if (comparison.withinPercent >= 0)
    bench::Report(kSamePicture, comparison.withinPercent,
                  "largest difference " + std::to_string(comparison.largest) + " levels");
  return end(0);
}
