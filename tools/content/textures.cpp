// Picture patterns. Every pattern fills a colour picture and a height picture (used for the
// normal map) from the line's parameters; wall and ground patterns tile seamlessly.
#include "textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "image.h"
#include "noise.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float Fract(float x) {
  return x - std::floor(x);
}

// Parameters of one "texture" line.
struct TextureParams {
  const Line* line;
  int width, height;
  uint32_t seed;
  Color c1, c2, c3;
  double Num(const std::string& key, double fallback) const { return line->Option(key, fallback); }
};

Color ReadColor(const Line& l, const std::string& key, Color fallback) {
  for (size_t i = 0; i + 3 < l.size(); ++i)
    if (l[i] == key)
      return {static_cast<float>(l.Number(i + 1)), static_cast<float>(l.Number(i + 2)),
              static_cast<float>(l.Number(i + 3))};
  return fallback;
}

struct Canvas {
  Image color;
  Image height;
};
using Pattern = std::function<void(const TextureParams&, Canvas&)>;

// Runs f(u, v, x, y) for every pixel centre.
template <class F>
void ForEachPixel(const TextureParams& s, F f) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      f((static_cast<float>(x) + 0.5f) / static_cast<float>(s.width),
        (static_cast<float>(y) + 0.5f) / static_cast<float>(s.height), x, y);
}

// Stone blocks or bricks in staggered courses with mortar joints.
void Masonry(const TextureParams& s, Canvas& c) {
  int rows = static_cast<int>(s.Num("rows", 4)), cols = static_cast<int>(s.Num("cols", 2));
  float mortar = static_cast<float>(s.Num("mortar", 0.08)) * static_cast<float>(s.height) / rows;
  float vary = static_cast<float>(s.Num("vary", 0.25));
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    int row = static_cast<int>(v * rows);
    float bu = u + (row % 2 ? 0.5f / cols : 0.0f);
    int col = static_cast<int>(std::floor(bu * cols)) % cols;
    float fu = Fract(bu * cols), fv = Fract(v * rows);
    float ex = std::min(fu, 1.0f - fu) * s.width / cols,
          ey = std::min(fv, 1.0f - fv) * s.height / rows;
    float inside = Smooth(mortar * 0.5f, mortar * 1.2f, std::min(ex, ey));
    float id = Random01(col, row, s.seed);
    float grain = Fbm(u, v, 8, 5, s.seed + 7);
    Color block = Scale(s.c1, 1.0f - vary * 0.5f + vary * id + 0.35f * (grain - 0.5f));
    Color joint = Scale(s.c2, 0.8f + 0.4f * grain);
    c.color.SetColor(x, y, Mix(joint, block, inside));
    c.height.at(x, y, 0) = inside * (0.75f + 0.25f * grain);
  });
}

// Wooden boards running along v, with grain, gaps and butt joints.
void Planks(const TextureParams& s, Canvas& c) {
  int boards = static_cast<int>(s.Num("boards", 6));
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    int board = static_cast<int>(u * boards);
    float fu = Fract(u * boards);
    float id = Random01(board, 0, s.seed);
    float joint = Fract(v + id);
    float warp = Fbm(u, v, 4, 4, s.seed + 3);
    float grain =
        0.5f + 0.5f * std::sin(2.0f * kPi * (u * boards * 7.0f + warp * 4.0f + id * 9.0f));
    float edge = Smooth(0.0f, 0.04f, std::min(fu, 1.0f - fu)) *
                 Smooth(0.0f, 0.006f, std::min(joint, 1.0f - joint));
    Color wood = Mix(s.c2, s.c1, 0.55f + 0.3f * grain + 0.3f * (id - 0.5f));
    c.color.SetColor(x, y, Scale(wood, 0.35f + 0.65f * edge));
    c.height.at(x, y, 0) = edge * (0.85f + 0.15f * grain);
  });
}

// Riveted metal plates with brushed surfaces.
void Plates(const TextureParams& s, Canvas& c) {
  int grid = static_cast<int>(s.Num("grid", 2));
  float rivet = static_cast<float>(s.Num("rivet", 0.018));
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float fu = Fract(u * grid), fv = Fract(v * grid);
    float seam = Smooth(0.0f, 0.02f, std::min({fu, 1.0f - fu, fv, 1.0f - fv}));
    float brushed = ValueNoise(u * 4.0f, v * 128.0f, 4, 128, s.seed) * 0.5f +
                    Fbm(u, v, 4, 4, s.seed + 5) * 0.5f;
    // Rivets in a ring just inside every plate's border.
    float ru = std::min(fu, 1.0f - fu), rv = std::min(fv, 1.0f - fv);
    float along = (ru < rv ? fv : fu) * 8.0f;
    float dAcross = std::min(ru, rv) - 0.06f, dAlong = (Fract(along) - 0.5f) / 8.0f;
    float r = std::sqrt(dAcross * dAcross + dAlong * dAlong);
    float bump = 1.0f - Smooth(rivet * 0.5f, rivet, r);
    Color metal = Scale(s.c1, 0.85f + 0.3f * brushed);
    metal = Mix(metal, s.c2, bump * 0.5f);
    c.color.SetColor(x, y, Scale(metal, 0.45f + 0.55f * seam));
    c.height.at(x, y, 0) = 0.5f * seam + 0.4f * bump + 0.05f * brushed;
  });
}

// Rounded paving stones between joints (cellular noise).
void Cobbles(const TextureParams& s, Canvas& c) {
  int cells = static_cast<int>(s.Num("cells", 6));
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    Cell cell = Cellular(u, v, cells, 0.85f, s.seed);
    float stone = Smooth(0.03f, 0.14f, cell.f2 - cell.f1);
    float grain = Fbm(u, v, 8, 4, s.seed + 9);
    Color face = Scale(Mix(s.c1, s.c3, cell.id), 0.8f + 0.4f * grain);
    c.color.SetColor(x, y, Mix(Scale(s.c2, 0.7f + 0.5f * grain), face, stone));
    c.height.at(x, y, 0) = stone * (1.0f - 0.4f * cell.f1) * (0.9f + 0.1f * grain);
  });
}

// Overlapping roof tiles with rounded lower edges.
void RoofTiles(const TextureParams& s, Canvas& c) {
  int rows = static_cast<int>(s.Num("rows", 8)), cols = static_cast<int>(s.Num("cols", 6));
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    int row = static_cast<int>(v * rows);
    float bu = u + (row % 2 ? 0.5f / cols : 0.0f);
    int col = static_cast<int>(std::floor(bu * cols)) % cols;
    float fu = Fract(bu * cols), fv = Fract(v * rows);
    // The lower edge of a tile bulges down in a half circle.
    float lower =
        0.75f + 0.25f * std::sqrt(std::max(0.0f, 1.0f - (2.0f * fu - 1.0f) * (2.0f * fu - 1.0f)));
    float shade = fv < lower ? 0.55f + 0.45f * fv / lower : 0.35f;
    float id = Random01(col, row, s.seed);
    float grain = Fbm(u, v, 8, 4, s.seed + 1);
    Color tile = Scale(Mix(s.c1, s.c2, id * 0.6f + grain * 0.4f), shade);
    c.color.SetColor(x, y, tile);
    c.height.at(x, y, 0) = fv < lower ? fv / lower : 0.0f;
  });
}

// Smooth painted plaster.
void Plaster(const TextureParams& s, Canvas& c) {
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float n = Fbm(u, v, 4, 6, s.seed), fine = Fbm(u, v, 32, 3, s.seed + 4);
    c.color.SetColor(x, y, Mix(s.c2, s.c1, 0.6f + 0.4f * n + 0.1f * (fine - 0.5f)));
    c.height.at(x, y, 0) = 0.6f * n + 0.4f * fine;
  });
}

// Polished marble with winding veins.
void Marble(const TextureParams& s, Canvas& c) {
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float warp = Fbm(u, v, 3, 6, s.seed);
    float vein = std::pow(std::abs(std::sin(kPi * (u * 2.0f + v * 2.0f + warp * 3.0f))), 0.25f);
    float cloud = Fbm(u, v, 6, 4, s.seed + 2);
    Color stone = Mix(s.c2, s.c1, vein * (0.8f + 0.2f * cloud));
    c.color.SetColor(x, y, stone);
    c.height.at(x, y, 0) = 0.9f + 0.1f * vein;
  });
}

// Meadow grass: two greens, fine blades and a few dry flecks.
void Grass(const TextureParams& s, Canvas& c) {
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float patch = Fbm(u, v, 4, 5, s.seed);
    float blades = Fbm(u, v, 64, 2, s.seed + 1);
    float dry = Smooth(0.78f, 0.9f, Fbm(u, v, 16, 3, s.seed + 2));
    Color g = Mix(s.c2, s.c1, patch);
    g = Scale(g, 0.75f + 0.5f * blades);
    c.color.SetColor(x, y, Mix(g, s.c3, dry * 0.6f));
    c.height.at(x, y, 0) = blades;
  });
}

// Weathered rock with dark cracks.
void Rock(const TextureParams& s, Canvas& c) {
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float n = Fbm(u, v, 4, 6, s.seed);
    float ridge = 1.0f - std::abs(2.0f * Fbm(u, v, 6, 4, s.seed + 3) - 1.0f);
    float crack = Smooth(0.9f, 0.98f, ridge);
    Color rock = Scale(Mix(s.c2, s.c1, n), 1.0f - 0.55f * crack);
    c.color.SetColor(x, y, rock);
    c.height.at(x, y, 0) = n * (1.0f - 0.6f * crack);
  });
}

// Distance from the picture's centre, 0 there and 1 at the middle of an edge.
float Radius(float u, float v) {
  return 2.0f * std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
}

// The sky domes are cones from the apex to the horizon. Their pictures run around the
// horizon in u (wrapping) and from the apex (top row) to the horizon (bottom row) in v, the
// cone's own parameter: a point at v lies on (v sin a, 1 - v, -v cos a) for the angle a.
float ConeElevation(float v) {
  return std::atan2(1.0f - v, std::max(v, 1e-6f));
}

// The upper dome: zenith colour c1 fading to the horizon colour c2, soft clouds (c3) that
// thin out toward the horizon, and the sun's disc and glow in the direction the "sun x y z"
// option gives. The clouds lie on a flat layer above the viewer: their noise is read at the
// point of that layer the pixel looks at, not at (u, v), so that they keep their shapes up to
// the apex (where the picture's top row meets in a point) and no column of the picture
// differs from the next where u wraps.
void SkyUp(const TextureParams& s, Canvas& c) {
  float cover = static_cast<float>(s.Num("clouds", 0.55));
  Color sunColor{1.0f, 0.93f, 0.75f};
  float sx = 0, sy = 1, sz = 0;
  for (size_t i = 0; i + 3 < s.line->size(); ++i)
    if ((*s.line)[i] == "sun") {
      sx = static_cast<float>(s.line->Number(i + 1));
      sy = static_cast<float>(s.line->Number(i + 2));
      sz = static_cast<float>(s.line->Number(i + 3));
    }
  float sl = std::sqrt(sx * sx + sy * sy + sz * sz);
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float up = ConeElevation(v) / (kPi * 0.5f);  // 1 at the zenith, 0 on the horizon
    Color sky = Mix(s.c2, s.c1, std::pow(up, 0.55f));
    float a = (u - 0.5f) * 2.0f * kPi;
    float px = v * std::sin(a), py = 1.0f - v, pz = -v * std::cos(a);
    float cosAngle = (px * sx + py * sy + pz * sz) / (sl * std::sqrt(px * px + py * py + pz * pz));
    float angle = std::acos(std::clamp(cosAngle, -1.0f, 1.0f));
    // The cloud layer's point, within about 3 of the apex, read in [0, 1] for the noise.
    // Clouds keep clear of the sun and the horizon haze.
    float lx = px / (py + 0.35f) / 6.0f + 0.5f, lz = pz / (py + 0.35f) / 6.0f + 0.5f;
    float n = Fbm(lx, lz, 18, 6, s.seed);
    float cloud = Smooth(1.0f - cover, 1.0f - cover + 0.25f, n) * (1.0f - Smooth(0.7f, 0.96f, v)) *
                  Smooth(0.12f, 0.4f, angle);
    Color cloudColor = Scale(s.c3, 0.82f + 0.3f * Fbm(lx, lz, 48, 3, s.seed + 1));
    sky = Mix(sky, cloudColor, cloud * 0.85f);
    float disc = 1.0f - Smooth(0.03f, 0.038f, angle), glow = std::exp(-angle / 0.16f) * 0.6f;
    sky = Mix(sky, sunColor, std::min(1.0f, disc + glow));
    c.color.SetColor(x, y, sky);
  });
}

// The lower dome: the nadir colour c1 at the apex (top row) brightening to the horizon c2.
void SkyDown(const TextureParams& s, Canvas& c) {
  ForEachPixel(s, [&](float, float v, int x, int y) {
    c.color.SetColor(x, y, Mix(s.c1, s.c2, std::pow(v, 0.6f)));
  });
}

// A round glow with a bright core; "fire" adds flickering noise (explosions).
void Glow(const TextureParams& s, Canvas& c) {
  float core = static_cast<float>(s.Num("core", 0.2));
  float fire = static_cast<float>(s.Num("fire", 0.0));
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float r = Radius(u, v);
    float n = Fbm(u, v, 4, 5, s.seed);
    float glow = std::pow(std::max(0.0f, 1.0f - r), 2.0f) * (1.0f - fire + fire * 1.6f * n);
    float hot = 1.0f - Smooth(0.0f, core, r);
    Color col = Mix(Scale(s.c2, glow), s.c1, hot);
    c.color.SetColor(x, y, col);
    c.color.at(x, y, 3) = std::clamp(std::max(glow, hot), 0.0f, 1.0f);
  });
}

// A soft cloud puff: lumpy round alpha, lit from above.
void Puff(const TextureParams& s, Canvas& c) {
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float r = Radius(u, v);
    float n = Fbm(u, v, 4, 5, s.seed);
    float a = Smooth(0.0f, 0.35f, (1.0f - r) * (0.6f + 0.8f * n));
    c.color.SetColor(x, y, Mix(s.c2, s.c1, 1.0f - v * 0.6f + 0.2f * (n - 0.5f)));
    c.color.at(x, y, 3) = a;
  });
}

// Crosshair: four ticks around a gap and a centre dot, light with a dark rim.
void Crosshair(const TextureParams& s, Canvas& c) {
  float half = static_cast<float>(s.width) * 0.5f;
  ForEachPixel(s, [&](float, float, int x, int y) {
    float dx = std::abs(static_cast<float>(x) + 0.5f - half),
          dy = std::abs(static_cast<float>(y) + 0.5f - half);
    auto shape = [&](float grow) {
      bool tick = (std::min(dx, dy) <= 1.0f + grow) && std::max(dx, dy) >= 6.0f - grow &&
                  std::max(dx, dy) <= 16.0f + grow;
      bool dot = dx * dx + dy * dy <= (1.6f + grow) * (1.6f + grow);
      return tick || dot;
    };
    bool inner = shape(0.0f), rim = shape(1.0f);
    c.color.SetColor(x, y, inner ? s.c1 : s.c2);
    c.color.at(x, y, 3) = inner ? 0.95f : (rim ? 0.6f : 0.0f);
  });
}

// A rounded horizontal bar running from c1 on the left to c2 on the right.
void Bar(const TextureParams& s, Canvas& c) {
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float ends = std::min(u * s.width, (1.0f - u) * s.width) / (s.height * 0.5f);
    float across = 1.0f - std::abs(2.0f * v - 1.0f);
    float a = Smooth(0.0f, 0.3f, std::min(ends, 1.0f) * across);
    c.color.SetColor(x, y, Scale(Mix(s.c1, s.c2, u), 0.7f + 0.3f * across));
    c.color.at(x, y, 3) = a;
  });
}

// A red flash: clear in the middle, thick toward the edges with splashes.
void Vignette(const TextureParams& s, Canvas& c) {
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float r = Radius(u, v);
    float n = Fbm(u, v, 6, 5, s.seed);
    float a = Smooth(0.45f, 1.3f, r + 0.35f * (n - 0.5f));
    c.color.SetColor(x, y, Scale(s.c1, 0.6f + 0.4f * n));
    c.color.at(x, y, 3) = a * 0.9f;
  });
}

// The wall button's face: brushed steel with a round push disc (c1); "lit" lights it up.
void ButtonFace(const TextureParams& s, Canvas& c) {
  float lit = static_cast<float>(s.Num("lit", 0));
  ForEachPixel(s, [&](float u, float v, int x, int y) {
    float r = Radius(u, v);
    float brushed = ValueNoise(u * 4.0f, v * 64.0f, 4, 64, s.seed);
    Color steel = Scale(s.c2, 0.8f + 0.3f * brushed);
    float disc = 1.0f - Smooth(0.42f, 0.46f, r);
    float ring = Smooth(0.46f, 0.5f, r) * (1.0f - Smooth(0.54f, 0.58f, r));
    Color face = Scale(s.c1, 0.7f + 0.3f * (1.0f - r) + lit * 0.6f * (1.0f - r));
    Color col = Mix(steel, face, disc);
    col = Mix(col, Scale(s.c3, 1.0f + lit), ring);
    c.color.SetColor(x, y, col);
  });
}

const std::map<std::string, std::pair<Pattern, int>>& Patterns() {
  static const std::map<std::string, std::pair<Pattern, int>> table = {
      {"masonry", {Masonry, 3}},   {"planks", {Planks, 3}},       {"plates", {Plates, 3}},
      {"cobbles", {Cobbles, 3}},   {"rooftiles", {RoofTiles, 3}}, {"plaster", {Plaster, 3}},
      {"marble", {Marble, 3}},     {"grass", {Grass, 3}},         {"rock", {Rock, 3}},
      {"skyup", {SkyUp, 3}},       {"skydown", {SkyDown, 3}},     {"glow", {Glow, 4}},
      {"puff", {Puff, 4}},         {"crosshair", {Crosshair, 4}}, {"bar", {Bar, 4}},
      {"vignette", {Vignette, 4}}, {"button", {ButtonFace, 3}},
  };
  return table;
}

}  // namespace

void MakeTextures(const std::vector<Line>& source, const std::string& outDir) {
  for (const Line& l : source) {
    if (l[0] != "texture") l.Fail("expected 'texture'");
    const std::string& path = l[1];
    auto found = Patterns().find(l[2]);
    if (found == Patterns().end()) l.Fail("unknown pattern '" + l[2] + "'");
    int size = static_cast<int>(l.Option("size", 256));
    TextureParams params{&l,
                         size,
                         static_cast<int>(l.Option("tall", size)),
                         static_cast<uint32_t>(l.Option("seed", 1)),
                         ReadColor(l, "color", {0.5f, 0.5f, 0.5f}),
                         ReadColor(l, "color2", {0.2f, 0.2f, 0.2f}),
                         ReadColor(l, "color3", {1.0f, 1.0f, 1.0f})};
    if (params.width < 4 || params.width > 2048 || params.height < 4 || params.height > 2048)
      l.Fail("picture size out of range");
    Canvas canvas{Image(params.width, params.height, found->second.second),
                  Image(params.width, params.height, 1)};
    found->second.first(params, canvas);
    WriteFileBytes(outDir + "/" + path, EncodeImage(canvas.color, path));
    for (size_t i = 0; i + 1 < l.size(); ++i)
      if (l[i] == "normal") {
        float strength = static_cast<float>(l.Option("strength", 4.0));
        WriteFileBytes(outDir + "/" + l[i + 1],
                       EncodeImage(NormalMapFromHeight(canvas.height, strength), l[i + 1]));
      }
  }
}

}  // namespace content
