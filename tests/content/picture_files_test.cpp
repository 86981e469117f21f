// The generated pictures: they decode, map materials tile without seams, normal maps hold
// unit normals facing out of the surface, sprites have transparent surroundings.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <memory>

#include "content_reader.h"

namespace {

using namespace contenttest;

struct Picture {
  int w = 0, h = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> px{nullptr, stbi_image_free};
  const stbi_uc* At(int x, int y) const { return px.get() + (size_t(y) * w + x) * 4; }
};

Picture Load(const std::string& relative) {
  Picture p;
  int c = 0;
  p.px.reset(stbi_load(DataPath(relative).c_str(), &p.w, &p.h, &c, 4));
  EXPECT_NE(p.px, nullptr) << relative;
  return p;
}

// Mean colour difference between column (or row) i and the next one, wrapping at the end.
double Step(const Picture& p, bool across, int i) {
  double sum = 0;
  int n = across ? p.h : p.w, size = across ? p.w : p.h;
  for (int k = 0; k < n; ++k) {
    const stbi_uc* a = across ? p.At(i, k) : p.At(k, i);
    const stbi_uc* b = across ? p.At((i + 1) % size, k) : p.At(k, (i + 1) % size);
    for (int ch = 0; ch < 3; ++ch) sum += std::abs(int(a[ch]) - int(b[ch]));
  }
  return sum / n;
}

// A seam is a step at the wrap that stands out against the steps on either side of it.
void ExpectSeamless(const Picture& p, const std::string& name) {
  for (bool across : {true, false}) {
    int size = across ? p.w : p.h;
    double beside = std::max(Step(p, across, size - 2), Step(p, across, 0));
    EXPECT_LE(Step(p, across, size - 1), 1.5 * beside + 4.0)
        << name << (across ? " across" : " down");
  }
}

const char* kMaterials[] = {"stone",     "brick",     "wood",    "metal", "cobbles",
                            "rooftiles", "rock wall", "plaster", "marble"};

TEST(PictureFiles, MaterialsAndGroundTileWithoutSeams) {
  std::vector<std::string> names;
  for (const char* m : kMaterials) names.push_back(std::string("Maptex/") + m + ".jpg");
  names.push_back("Maptex/grass.jpg");
  names.push_back("Maptex/rock.jpg");
  for (const std::string& name : names) {
    Picture p = Load(name);
    ASSERT_TRUE(p.px) << name;
    ExpectSeamless(p, name);
  }
}

TEST(PictureFiles, NormalMapsHoldOutwardUnitNormals) {
  for (const char* m : kMaterials) {
    Picture p = Load(std::string("Maptex/") + m + "_n.png");
    ASSERT_TRUE(p.px);
    for (int y = 0; y < p.h; y += 7)
      for (int x = 0; x < p.w; x += 7) {
        const stbi_uc* c = p.At(x, y);
        double nx = c[0] / 127.5 - 1, ny = c[1] / 127.5 - 1, nz = c[2] / 127.5 - 1;
        ASSERT_NEAR(nx * nx + ny * ny + nz * nz, 1.0, 0.05) << m;
        ASSERT_GT(nz, 0.05) << m;
      }
  }
}

// The map's tangents and binormals run along decreasing u and v, so a normal map's green
// channel is high where the ground rises down the picture: just below a horizontal joint of
// the stone courses (rows of 64 pixels), low just above one.
TEST(PictureFiles, NormalMapsSlopeInTheMapsTangentFrame) {
  Picture p = Load("Maptex/stone_n.png");
  ASSERT_TRUE(p.px);
  auto meanGreen = [&](int y) {
    double sum = 0;
    for (int x = 0; x < p.w; ++x) sum += p.At(x, y)[1];
    return sum / p.w;
  };
  EXPECT_GT(meanGreen(64 + 3), 150);
  EXPECT_LT(meanGreen(64 - 4), 105);
}

TEST(PictureFiles, SpritesAndEffectsFadeOutAtTheirBorders) {
  for (const char* name : {"tex/blast.png", "tex/Cloud.png", "tex/1.png", "Maptex/sun.png"}) {
    Picture p = Load(name);
    ASSERT_TRUE(p.px);
    EXPECT_EQ(p.At(0, 0)[3], 0) << name;
    EXPECT_EQ(p.At(p.w - 1, p.h / 2)[3], 0) << name;
    EXPECT_GT(p.At(p.w / 2, p.h / 2)[3], 200) << name;
  }
  Picture blood = Load("tex/blood.png");
  ASSERT_TRUE(blood.px);
  EXPECT_EQ(blood.At(blood.w / 2, blood.h / 2)[3], 0) << "the flash keeps the view clear";
  EXPECT_GT(blood.At(0, 0)[3], 150);
  Picture bar = Load("tex/bar.png");
  EXPECT_GT(bar.w, bar.h);
}

TEST(PictureFiles, SkyWrapsAroundAndItsHorizonMatchesTheFog) {
  // The domes' pictures run around the horizon in u and down to the horizon in their bottom
  // row; the fog fades into it.
  auto keys = ReadMapKeys(DataPath("Maps/Quits.map"));
  float fog[3] = {0, 0, 0};
  for (auto& [k, v] : keys)
    if (k == "fogcolor") {
      ASSERT_EQ(std::sscanf(v.c_str(), "%f %f %f", &fog[0], &fog[1], &fog[2]), 3);
    }
  for (const char* name : {"Maptex/sky_up.jpg", "Maptex/sky_down.jpg"}) {
    Picture p = Load(name);
    ASSERT_TRUE(p.px);
    for (int x = 0; x < p.w; x += p.w / 8) {
      const stbi_uc* rim = p.At(x, p.h - 1);
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(rim[ch] / 255.0, fog[ch], 0.06) << name;
    }
    double beside = std::max(Step(p, true, p.w - 2), Step(p, true, 0));
    EXPECT_LE(Step(p, true, p.w - 1), 1.5 * beside + 4.0) << name;
  }
}

}  // namespace
