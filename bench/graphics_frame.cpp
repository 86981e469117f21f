// Milliseconds per frame of the world's drawing pattern on this machine's GL at 1920 x 1080, on
// a private Xvfb: a shadow pass into a 4096 x 4096 R32F target (map, terrain, models), then the
// sky's two fans, about 40 map batches in a depth pre-pass and an EQUAL shading pass, a
// 32768-triangle terrain with four textures and 36 small models; against a frame that only
// clears and presents. Reports both (the world frame against the clear one), and each pass
// alone (with the present).
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dx9_vb/d3dx_math.h"
#include "dx9_vb/dx9_vb.h"
#include "platform/sdl_windows.h"
#include "render/device_setup.h"
#include "report/report.h"
#include "support/xserver.h"

namespace {

using dx9::Handle;

constexpr int kWidth = 1920, kHeight = 1080, kShadowSize = 4096;
constexpr int kFrames = 10;  // per round

const bench::Figure kClear{"graphics_frame_clear_present_ms", "ms", {}, ""};
const bench::Figure kShadow{
    "graphics_frame_shadow_pass_and_present_ms", "ms", {}, "graphics_frame_clear_present_ms"};
const bench::Figure kMain{
    "graphics_frame_main_pass_and_present_ms", "ms", {}, "graphics_frame_clear_present_ms"};
const bench::Figure kWorld{"graphics_frame_world_ms", "ms", {}, "graphics_frame_clear_present_ms"};

const char* kTransformVS = R"(out vec2 uv;
out vec3 n;
out vec4 light;
void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  light = vec4(dot(p, c[12]), dot(p, c[13]), dot(p, c[14]), dot(p, c[15]));
  uv = TEXCOORD0.xy + POSITION.xz * 0.05;
  n = NORMAL.xyz;
}
)";
const char* kShadePS = R"(in vec2 uv;
in vec3 n;
in vec4 light;
void main() {
  vec3 albedo = texture(s0, uv).rgb * texture(s1, uv * 3.0).rgb;
  vec2 at = light.xy / light.w * vec2(0.5, -0.5) + 0.5;
  float lit = texture(s3, at).r + 0.002 < light.z / light.w ? 0.4 : 1.0;
  float d = max(dot(normalize(n), normalize(c[1].xyz)), 0.0) * lit;
  oC0 = vec4(albedo * (c[0].rgb + d), 1.0);
}
)";
const char* kDepthVS = R"(out float depth;
void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  depth = gl_Position.z / gl_Position.w;
}
)";
const char* kDepthPS = "in float depth;\nvoid main() { oC0 = vec4(depth, 0.0, 0.0, 1.0); }\n";
const char* kSkyVS = R"(out vec3 dome;
void main() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  dome = POSITION.xyz;
}
)";
const char* kSkyPS = R"(in vec3 dome;
void main() { oC0 = texture(s0, vec2(atan(dome.x, dome.z) * 0.159, 1.0 - dome.y)); }
)";

struct Mesh {
  Handle vb = 0, ib = 0;
  std::uint32_t vertices = 0, triangles = 0, stride = 32;
};

class Frame {
 public:
  explicit Frame(Handle dev) : dev_(dev) {}

  Handle Shader(bool vertex, const char* text) {
    Handle h = 0;
    auto* code = reinterpret_cast<const std::uint8_t*>(text);
    std::size_t size = std::string(text).size();
    vertex ? dx9::dev_CreateVertexShader(dev_, code, size, &h)
           : dx9::dev_CreatePixelShader(dev_, code, size, &h);
    if (h == 0) std::fprintf(stderr, "shader refused: %s\n", dx9::LastError().c_str());
    return h;
  }

  Handle Texture(std::uint32_t seed) {
    Handle tex = 0;
    dx9::dev_CreateTexture(dev_, 256, 256, 0, 0, dx9::D3DFMT_A8R8G8B8, dx9::D3DPOOL_MANAGED, &tex);
    for (std::uint32_t level = 0, size = 256; level < dx9::tex_GetLevelCount(tex);
         ++level, size = std::max(1u, size / 2)) {
      std::vector<std::uint32_t> texels(std::size_t(size) * size);
      for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u + seed) >> 8;
      Handle surface = 0;
      dx9::tex_GetSurfaceLevel(tex, level, &surface);
      dx9::surf_SetData(surface, nullptr, texels.data(), std::uint32_t(texels.size() * 4));
      dx9::surf_Release(surface);
    }
    return tex;
  }

  // A grid of (n + 1)^2 vertices (position, normal, uv: 32 bytes) over w x d at height f(x, z).
  template <typename Height>
  Mesh Grid(int n, float x0, float z0, float w, float d, Height f) {
    std::vector<float> v;
    std::vector<std::uint16_t> idx;
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) {
        float x = x0 + w * float(i) / float(n), z = z0 + d * float(j) / float(n);
        v.insert(v.end(), {x, f(x, z), z, 0, 1, 0, float(i) / float(n), float(j) / float(n)});
      }
    }
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        std::uint16_t a = std::uint16_t(j * (n + 1) + i), b = std::uint16_t(a + 1),
                      c = std::uint16_t(a + n + 1), e = std::uint16_t(c + 1);
        idx.insert(idx.end(), {a, c, b, b, c, e});
      }
    }
    Mesh m;
    m.vertices = std::uint32_t(v.size() / 8);
    m.triangles = std::uint32_t(idx.size() / 3);
    dx9::dev_CreateVertexBuffer(dev_, std::uint32_t(v.size() * 4), 0, 0, dx9::D3DPOOL_MANAGED,
                                &m.vb);
    dx9::vb_SetData(m.vb, 0, std::uint32_t(v.size() * 4), v.data(), 0);
    dx9::dev_CreateIndexBuffer(dev_, std::uint32_t(idx.size() * 2), 0, dx9::D3DFMT_INDEX16,
                               dx9::D3DPOOL_MANAGED, &m.ib);
    dx9::ib_SetData(m.ib, 0, std::uint32_t(idx.size() * 2), idx.data(), 0);
    return m;
  }

  void Build() {
    const dx9::D3DVERTEXELEMENT9 e[] = {
        {0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0},
        {0, 12, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_NORMAL, 0},
        {0, 24, dx9::D3DDECLTYPE_FLOAT2, 0, dx9::D3DDECLUSAGE_TEXCOORD, 0},
        {0xFF, 0, dx9::D3DDECLTYPE_UNUSED, 0, 0, 0}};
    dx9::dev_CreateVertexDeclaration(dev_, e, &decl_);
    shadeVS_ = Shader(true, kTransformVS);
    shadePS_ = Shader(false, kShadePS);
    depthVS_ = Shader(true, kDepthVS);
    depthPS_ = Shader(false, kDepthPS);
    skyVS_ = Shader(true, kSkyVS);
    skyPS_ = Shader(false, kSkyPS);
    for (std::uint32_t i = 0; i < 4; ++i) textures_.push_back(Texture(i * 77));
    terrain_ = Grid(128, 0, 0, 256, 256, [](float x, float z) {
      return 8.0f + 6.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
    });
    for (int b = 0; b < 40; ++b) {  // map batches: walls and floors of blocks around the view
      float x = 40.0f + float(b % 8) * 22.0f, z = 30.0f + float(b / 8) * 30.0f;
      batches_.push_back(Grid(16, x, z, 12, 12, [](float, float) { return 14.0f; }));
    }
    for (int m = 0; m < 36; ++m) {  // icon boxes
      float x = 100.0f + float(m % 6) * 3.0f, z = 60.0f + float(m / 6) * 3.0f;
      models_.push_back(Grid(2, x, z, 1.5f, 1.5f, [](float, float) { return 16.0f; }));
    }
    std::vector<float> dome = {0, 1, 0};
    for (int k = 1; k <= 65; ++k) {
      float s = 6.283185959f / 64.0f;
      dome.insert(dome.end(), {std::sin(float(k) * s), -0.001f, -std::cos(float(k) * s)});
    }
    dx9::dev_CreateVertexBuffer(dev_, 792, 0, 0x42, dx9::D3DPOOL_MANAGED, &sky_);
    dx9::vb_SetData(sky_, 0, 792, dome.data(), 0);
    const dx9::D3DVERTEXELEMENT9 s[] = {
        {0, 0, dx9::D3DDECLTYPE_FLOAT3, 0, dx9::D3DDECLUSAGE_POSITION, 0},
        {0xFF, 0, dx9::D3DDECLTYPE_UNUSED, 0, 0, 0}};
    dx9::dev_CreateVertexDeclaration(dev_, s, &skyDecl_);
    dx9::dev_CreateTexture(dev_, kShadowSize, kShadowSize, 1, dx9::D3DUSAGE_RENDERTARGET,
                           dx9::D3DFMT_R32F, dx9::D3DPOOL_DEFAULT, &shadow_);
    dx9::tex_GetSurfaceLevel(shadow_, 0, &shadowSurface_);
    dx9::dev_CreateDepthStencilSurface(dev_, kShadowSize, kShadowSize, dx9::D3DFMT_D24X8, 0, 0, 0,
                                       &shadowDepth_);
    dx9::dev_GetRenderTarget(dev_, 0, &back_);
    dx9::dev_GetDepthStencilSurface(dev_, &backDepth_);

    dx9::Vec3 eye{128, 30, -20}, at{128, 10, 100}, up{0, 1, 0};
    dx9::MatrixLookAtLH(view_, eye, at, up);
    dx9::MatrixPerspectiveFovLH(proj_, 1.0471977f, float(kWidth) / float(kHeight), 0.1f, 400.0f);
    dx9::Matrix lightView, lightProj;
    dx9::Vec3 lightEye{200, 120, 60}, lightAt{128.0512f, 32, 128};
    dx9::MatrixLookAtLH(lightView, lightEye, lightAt, up);
    dx9::MatrixOrthoLH(lightProj, 256, 256, 0.1f, 256);
    dx9::MatrixMultiply(light_, lightView, lightProj);
    dx9::MatrixMultiply(camera_, view_, proj_);
  }

  void Upload(const dx9::Matrix& first, const dx9::Matrix& second) {
    float regs[16][4] = {};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        regs[r][c] = first.m[c][r];
        regs[12 + r][c] = second.m[c][r];
      }
    }
    dx9::dev_SetVertexShaderConstantF(dev_, 0, &regs[0][0], 16);
  }

  void DrawMesh(const Mesh& m) {
    dx9::dev_SetStreamSource(dev_, 0, m.vb, 0, m.stride);
    dx9::dev_SetIndices(dev_, m.ib);
    dx9::dev_DrawIndexedPrimitive(dev_, dx9::D3DPT_TRIANGLELIST, 0, 0, m.vertices, 0, m.triangles);
  }

  void DrawWorld() {
    for (const Mesh& b : batches_) DrawMesh(b);
    DrawMesh(terrain_);
    for (const Mesh& m : models_) DrawMesh(m);
  }

  void WorldFrame(bool shadowPass = true, bool mainPass = true) {
    if (shadowPass) ShadowPass();
    if (mainPass) MainPass();
    dx9::dev_Present(dev_);
  }

  void ShadowPass() {
    dx9::dev_SetRenderTarget(dev_, 0, shadowSurface_);
    dx9::dev_SetDepthStencilSurface(dev_, shadowDepth_);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZENABLE, 1);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ALPHABLENDENABLE, 0);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
    dx9::dev_SetVertexShader(dev_, depthVS_);
    dx9::dev_SetPixelShader(dev_, depthPS_);
    dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0x00FFFFFF, 1.0f, 0);
    dx9::dev_SetVertexDeclaration(dev_, decl_);
    Upload(light_, light_);
    DrawWorld();
    dx9::dev_SetRenderTarget(dev_, 0, back_);
    dx9::dev_SetDepthStencilSurface(dev_, backDepth_);
  }

  void MainPass() {
    dx9::dev_Clear(dev_, dx9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dx9::dev_BeginScene(dev_);
    const float lightConstants[12] = {0.3f, 0.3f, 0.35f, 1, 0.4f, 1, 0.3f, 0, 0.7f, 0.8f, 0.9f, 1};
    dx9::dev_SetPixelShaderConstantF(dev_, 0, lightConstants, 3);
    dx9::Matrix rotation = view_;
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0;
    dx9::Matrix skyMatrix;
    dx9::MatrixMultiply(skyMatrix, rotation, proj_);
    Upload(skyMatrix, light_);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZENABLE, 0);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_CULLMODE, dx9::D3DCULL_NONE);
    dx9::dev_SetVertexDeclaration(dev_, skyDecl_);
    dx9::dev_SetStreamSource(dev_, 0, sky_, 0, 12);
    dx9::dev_SetVertexShader(dev_, skyVS_);
    dx9::dev_SetPixelShader(dev_, skyPS_);
    dx9::dev_SetTexture(dev_, 0, textures_[2]);
    dx9::dev_DrawPrimitive(dev_, dx9::D3DPT_TRIANGLEFAN, 0, 64);
    dx9::dev_DrawPrimitive(dev_, dx9::D3DPT_TRIANGLEFAN, 0, 64);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZENABLE, 1);
    dx9::dev_SetVertexDeclaration(dev_, decl_);
    Upload(camera_, light_);
    dx9::dev_SetVertexShader(dev_, depthVS_);
    dx9::dev_SetPixelShader(dev_, depthPS_);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZFUNC, dx9::D3DCMP_LESS);
    for (const Mesh& b : batches_) DrawMesh(b);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZFUNC, dx9::D3DCMP_EQUAL);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZWRITEENABLE, 0);
    dx9::dev_SetVertexShader(dev_, shadeVS_);
    dx9::dev_SetPixelShader(dev_, shadePS_);
    dx9::dev_SetTexture(dev_, 3, shadow_);
    for (std::size_t b = 0; b < batches_.size(); ++b) {
      dx9::dev_SetTexture(dev_, 0, textures_[b % 2]);
      dx9::dev_SetTexture(dev_, 1, textures_[3]);
      DrawMesh(batches_[b]);
    }
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZFUNC, dx9::D3DCMP_LESS);
    dx9::dev_SetRenderState(dev_, dx9::D3DRS_ZWRITEENABLE, 1);
    for (int s = 0; s < 3; ++s)
      dx9::dev_SetTexture(dev_, std::uint32_t(s), textures_[std::size_t(s)]);
    DrawMesh(terrain_);
    for (const Mesh& m : models_) DrawMesh(m);
    dx9::dev_EndScene(dev_);
  }

  void ClearFrame() {
    dx9::dev_Clear(dev_, dx9::D3DCLEAR_TARGET | dx9::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dx9::dev_BeginScene(dev_);
    dx9::dev_EndScene(dev_);
    dx9::dev_Present(dev_);
  }

  void Release() {
    for (Handle s : {back_, backDepth_, shadowSurface_, shadowDepth_}) dx9::surf_Release(s);
    dx9::tex_Release(shadow_);
    for (Handle t : textures_) dx9::tex_Release(t);
    std::vector<Mesh> all = batches_;
    all.insert(all.end(), models_.begin(), models_.end());
    all.push_back(terrain_);
    for (const Mesh& m : all) {
      dx9::vb_Release(m.vb);
      dx9::ib_Release(m.ib);
    }
    dx9::vb_Release(sky_);
    for (Handle v : {shadeVS_, depthVS_, skyVS_}) dx9::vs_Release(v);
    for (Handle p : {shadePS_, depthPS_, skyPS_}) dx9::ps_Release(p);
    dx9::decl_Release(decl_);
    dx9::decl_Release(skyDecl_);
  }

 private:
  Handle dev_;
  Handle decl_ = 0, skyDecl_ = 0, sky_ = 0;
  Handle shadeVS_ = 0, shadePS_ = 0, depthVS_ = 0, depthPS_ = 0, skyVS_ = 0, skyPS_ = 0;
  Handle shadow_ = 0, shadowSurface_ = 0, shadowDepth_ = 0, back_ = 0, backDepth_ = 0;
  std::vector<Handle> textures_;
  Mesh terrain_;
  std::vector<Mesh> batches_, models_;
  dx9::Matrix view_{}, proj_{}, camera_{}, light_{};
};

// The median over rounds of the milliseconds per frame.
template <typename F>
double MillisecondsPerFrame(F frame) {
  for (int i = 0; i < 5; ++i) frame();  // warm up: programs linked, buffers resident
  return bench::MedianOf(bench::kRounds,
                         [&] { return bench::MillisecondsPerCall(kFrames, frame); });
}

}  // namespace

int main() {
  bench::Announce({kClear, kShadow, kMain, kWorld});
  testsupport::XServer server(false, kWidth, kHeight);
  if (!server.Ok()) {
    std::fprintf(stderr, "graphics_frame: Xvfb did not start\n");
    return 1;
  }
  server.Export();
  if (!platform::EnsureSdlVideo()) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  platform::HWND hwnd = platform::RegisterSdlWindow(window);
  Handle d3d = 0, dev = 0;
  dx9::d3d_Create(&d3d);
  dx9::D3DPRESENT_PARAMETERS p =
      render::WindowPresentParameters(kWidth, kHeight, dx9::D3DPRESENT_INTERVAL_IMMEDIATE);
  dx9::d3d_CreateDevice(d3d, hwnd, 0x42, &p, &dev);
  if (dev == 0) {
    std::fprintf(stderr, "graphics_frame: no device: %s\n", dx9::LastError().c_str());
    return 1;
  }
  Frame frame(dev);
  frame.Build();
  bench::Report(kClear, MillisecondsPerFrame([&] { frame.ClearFrame(); }));
  bench::Report(kWorld, MillisecondsPerFrame([&] { frame.WorldFrame(); }));
  bench::Report(kShadow, MillisecondsPerFrame([&] { frame.WorldFrame(true, false); }));
  bench::Report(kMain, MillisecondsPerFrame([&] { frame.WorldFrame(false, true); }));
  frame.Release();
  dx9::dev_Release(dev);
  dx9::d3d_Release(d3d);
  platform::UnregisterSdlWindow(hwnd);
  SDL_DestroyWindow(window);
  return 0;
}
