// The terrain's grid, height and normal queries from height files.
#include <gtest/gtest.h>

#include <cmath>

#include "support/world_files.h"
#include "world/clsLandScape.h"

namespace {

using testsupport::AppDir;
using world::clsLandScape;

TEST(Landscape, AllHighestSamplesGiveFlatGroundAtTheVerticalScale) {
  AppDir dir;
  dir.Write("h.raw", testsupport::HeightFile(255));
  clsLandScape land;
  land.Init(dir.Path("h.raw"), 2.0f, 35.0f);
  for (auto [x, z] : {std::pair{0.0f, 0.0f}, {255.9f, 255.9f}, {100.5f, 3.25f}}) {
    EXPECT_FLOAT_EQ(land.HeightAt(x, z), 35) << x << " " << z;
    dx9::Vec3 n{};
    land.NormalAt(x, z, n);
    EXPECT_FLOAT_EQ(n.y, 1);
    EXPECT_EQ(n.x, 0);
  }
  EXPECT_EQ(land.GridAt(64, 64).ny, 1);
  EXPECT_EQ(land.GridAt(128, 128).x, 256);
}

TEST(Landscape, OutsideTheTerrainThereIsNoGround) {
  AppDir dir;
  dir.Write("h.raw", testsupport::HeightFile(10));
  clsLandScape land;
  land.Init(dir.Path("h.raw"), 2.0f, 35.0f);
  for (auto [x, z] : {std::pair{256.0f, 10.0f},
                      {10.0f, 256.0f},
                      {-0.01f, 10.0f},
                      {10.0f, -5.0f},
                      {1e30f, 0.0f},
                      {std::nanf(""), 0.0f}}) {
    EXPECT_EQ(land.HeightAt(x, z), -999999) << x << " " << z;
    dx9::Vec3 n{7, 8, 9};
    land.NormalAt(x, z, n);
    EXPECT_EQ(n.x, 7);
    EXPECT_EQ(n.y, 8);
    EXPECT_EQ(n.z, 9);
  }
}

TEST(Landscape, OneSampleRaisesTheFourVerticesAroundIt) {
  AppDir dir;
  std::vector<std::uint8_t> bytes = testsupport::HeightFile(0);
  bytes[10 * 128 + 20] = 255;
  dir.Write("h.raw", bytes);
  clsLandScape land;
  land.Init(dir.Path("h.raw"), 2.0f, 35.0f);
  int raised = 0;
  for (int i = 0; i <= 128; ++i) {
    for (int j = 0; j <= 128; ++j) {
      const bool corner = (i == 10 || i == 11) && (j == 20 || j == 21);
      EXPECT_FLOAT_EQ(land.GridAt(i, j).y, corner ? 8.75f : 0) << i << " " << j;
      raised += corner;
    }
  }
  EXPECT_EQ(raised, 4);
  // Between the raised vertices (10,20) and (11,21) the ground is at their height.
  EXPECT_FLOAT_EQ(land.HeightAt(2 * 20.5f, 2 * 10.5f), 8.75f);
  // A slope tilts the cell's normal away from the raised side.
  dx9::Vec3 n{};
  land.NormalAt(2 * 21.5f, 2 * 10.5f, n);
  EXPECT_GT(n.x, 0);
  EXPECT_GT(n.y, 0);
}

TEST(Landscape, HeightAndNormalBetweenTheSamplesOfASlope) {
  // Samples rising by 2 a column (along x) or a row (along z): each vertex is the mean of the
  // four samples around it, so inside the terrain the ground is the plane
  // y = 4 * 35 / 1020 * (2 * (x / 2 - 0.5)), or the same in z, and its normal is constant.
  const float rise = 4.0f * 35.0f / 1020.0f * 2.0f / 2.0f;  // height per unit of x (or z)
  const dx9::Vec3 probes[] = {{80.5f, 0, 121.5f}, {101.9f, 0, 40.1f}, {33.25f, 0, 200.75f}};
  for (bool alongX : {true, false}) {
    SCOPED_TRACE(alongX ? "rising along x" : "rising along z");
    AppDir dir;
    std::vector<std::uint8_t> bytes = testsupport::HeightFile(0);
    for (int r = 0; r < 128; ++r)
      for (int c = 0; c < 128; ++c)
        bytes[r * 128 + c] = static_cast<std::uint8_t>(2 * (alongX ? c : r));
    dir.Write("h.raw", bytes);
    clsLandScape land;
    land.Init(dir.Path("h.raw"), 2.0f, 35.0f);
    const float len = std::sqrt(1 + rise * rise);
    for (const dx9::Vec3& p : probes) {
      const float along = alongX ? p.x : p.z;
      EXPECT_NEAR(land.HeightAt(p.x, p.z), rise * (along - 1), 1e-4) << p.x << " " << p.z;
      dx9::Vec3 n{};
      land.NormalAt(p.x, p.z, n);
      EXPECT_NEAR(n.x, alongX ? -rise / len : 0, 1e-5) << p.x << " " << p.z;
      EXPECT_NEAR(n.y, 1 / len, 1e-5) << p.x << " " << p.z;
      EXPECT_NEAR(n.z, alongX ? 0 : -rise / len, 1e-5) << p.x << " " << p.z;
    }
  }
}

TEST(Landscape, ShortOrMissingHeightFileLeavesTheRestFlatAtZero) {
  AppDir dir;
  dir.Write("short.raw", std::vector<std::uint8_t>(128, 255));  // row 0 only
  clsLandScape land;
  land.Init(dir.Path("short.raw"), 2.0f, 35.0f);
  EXPECT_FLOAT_EQ(land.GridAt(0, 5).y, 35);     // only row 0 around it
  EXPECT_FLOAT_EQ(land.GridAt(1, 5).y, 17.5f);  // half from row 0, half from the zeros
  EXPECT_EQ(land.GridAt(2, 5).y, 0);
  EXPECT_EQ(land.HeightAt(100, 100), 0);

  clsLandScape none;
  none.Init(dir.Path("missing.raw"), 2.0f, 35.0f);
  EXPECT_EQ(none.HeightAt(100, 100), 0);
  EXPECT_EQ(none.GridAt(128, 0).z, 256);
}

TEST(Landscape, IndicesCoverEveryCellWithTwoTriangles) {
  AppDir dir;
  clsLandScape land;
  land.Init(dir.Path("missing.raw"), 2.0f, 35.0f);
  const auto& idx = land.GetIndices();
  ASSERT_EQ(idx.size(), 98304u);
  // Cell (i, j) = (1, 2): c = 2 + 129.
  const std::uint16_t c = 131;
  const std::size_t at = 6 * 2 + 768 * 1;
  EXPECT_EQ(std::vector<std::uint16_t>(idx.begin() + at, idx.begin() + at + 6),
            (std::vector<std::uint16_t>{c, c + 129, c + 130, c, c + 130, c + 1}));
  EXPECT_EQ(idx.back(), 127 * 129 + 127 + 1);  // the last cell's c + 1
}

}  // namespace
