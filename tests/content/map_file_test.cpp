// The map file "Quits": every key the loader knows, the files it names, a low sun.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "content_reader.h"

namespace {

using namespace contenttest;

std::multimap<std::string, std::string> MapKeys() {
  auto keys = ReadMapKeys(DataPath("Maps/Quits.map"));
  return {keys.begin(), keys.end()};
}

TEST(MapFile, UsesEveryKey) {
  auto keys = MapKeys();
  std::vector<std::string> wanted = {
      "gmap",   "hmap",    "lstex1", "lstex2",  "lsmask", "skytexup", "skytexdown", "suntex",
      "buttex", "butltex", "sunpos", "ambient", "fogval", "fogcolor", "diffuse",    "specular"};
  for (int slot = 1; slot <= 9; ++slot)
    for (const char* k : {"texc", "texn", "tex"}) wanted.push_back(k + std::to_string(slot));
  for (const std::string& k : wanted) EXPECT_EQ(keys.count(k), 1u) << k;
  int anchored = 0, running = 0;
  for (int slot = 1; slot <= 9; ++slot) {
    const std::string& v = keys.find("tex" + std::to_string(slot))->second;
    (v.back() == 'a' ? anchored : running) += 1;
  }
  EXPECT_GE(anchored, 1);
  EXPECT_GE(running, 1);
}

TEST(MapFile, NamesFilesThatExist) {
  const std::set<std::string> pictures = {"lstex1",     "lstex2", "lsmask", "skytexup",
                                          "skytexdown", "suntex", "buttex", "butltex"};
  for (const auto& [key, value] : MapKeys()) {
    std::string folder;
    if (key == "gmap" || key == "hmap")
      folder = "maps/";
    else if (pictures.count(key) || key.rfind("texc", 0) == 0 || key.rfind("texn", 0) == 0)
      folder = "Maptex/";
    else
      continue;
    EXPECT_TRUE(std::filesystem::is_regular_file(DataPath(folder + value))) << key << " " << value;
  }
}

TEST(MapFile, LowSunAndSoftLight) {
  auto keys = MapKeys();
  float x, y, z;
  ASSERT_EQ(std::sscanf(keys.find("sunpos")->second.c_str(), "%f %f %f", &x, &y, &z), 3);
  float len = std::sqrt(x * x + y * y + z * z);
  EXPECT_NEAR(len, 1.0f, 0.05f);  // the shadow light stands 128 units along it
  float elevation = std::asin(y / len) * 57.29578f;
  EXPECT_GT(elevation, 10.0f);
  EXPECT_LT(elevation, 35.0f);  // shadows at least 1.4 times as long as their casters
  EXPECT_LT(z, 0.0f);           // from the south, behind the player facing the icons
  float fog = std::stof(keys.find("fogval")->second);
  EXPECT_GT(fog, 0.0f);
  EXPECT_LT(fog * 100.0f, 1.0f);  // soft: little fog at 100 units
}

}  // namespace
