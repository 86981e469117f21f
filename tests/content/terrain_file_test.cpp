// The height file: level meadow, hills toward the edges, a slope to slide on, and a way off
// the world from the start.
#include <gtest/gtest.h>

#include "content_reader.h"

namespace {

using namespace contenttest;

Terrain Ground() {
  auto bytes = ReadBytes(DataPath("Maps/quits.hmap"));
  EXPECT_EQ(bytes.size(), 16384u);
  return Terrain(bytes);
}

TEST(HeightFile, MeadowIsLevelAroundTheIconWallAndTheStart) {
  Terrain t = Ground();
  for (float x = 170; x <= 237; x += 1)
    for (float z = 60; z <= 125; z += 1) ASSERT_EQ(t.HeightAt(x, z), 0.0f) << x << ", " << z;
}

TEST(HeightFile, HillsRiseTowardEveryEdge) {
  Terrain t = Ground();
  for (int edge = 0; edge < 4; ++edge) {
    float sum = 0;
    for (float a = 8; a < 248; a += 4) {
      float x = edge == 0 ? 1 : edge == 1 ? 255 : a, z = edge == 2 ? 1 : edge == 3 ? 255 : a;
      sum += t.HeightAt(x, z);
    }
    EXPECT_GT(sum / 60, 4.0f) << "edge " << edge;
  }
}

TEST(HeightFile, HasASlopeTooSteepToClimb) {
  Terrain t = Ground();
  int steep = 0;
  for (float x = 1; x < 256; x += 2)
    for (float z = 1; z < 256; z += 2) steep += t.SlopeAt(x, z) > 0.8f;
  // Above 0.7 the ground pushes the player down; above about 0.77 harder than walking.
  EXPECT_GT(steep, 50) << "cells too steep to climb";
}

TEST(HeightFile, TheNearestEdgeFromTheStartCanBeWalkedOff) {
  Terrain t = Ground();
  for (float x = 210; x < 256; x += 0.5f) EXPECT_LT(t.SlopeAt(x, 80), 0.7f) << x;
  EXPECT_EQ(t.HeightAt(256, 80), -999999.0f);
  EXPECT_GT(t.HeightAt(255.9f, 80), 0.0f);
}

}  // namespace
