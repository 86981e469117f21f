// A fixture for walks on the shipped map through the real loader with the player's own
// movement. The player's links reach the fixture alone: no process is ended or started, the
// programs a fall out of the world would start and the application's ends are counted. The
// world, the links and the application directory are put back after the test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/player.h"
#include "platform/paths.h"
#include "world/clsMap.h"
#include "world/modWorld.h"

namespace testsupport {

class ShippedMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAppPathForTests(TARVEL_BIN_DIR);
    world::ResetWorldState();
    app::Links = {};
    app::Links.KillProcessByName = [](const std::string&) { return true; };
    app::Links.UnloadMain = [this] { ++unloads; };
    app::Links.StartProgram = [this](const std::string& path, const std::vector<std::string>&) {
      started.push_back(path);
      return true;
    };
  }
  void TearDown() override {
    map.Free();
    world::ResetWorldState();
    app::Links = {};
    platform::SetAppPathForTests("");
  }

  // The data folder's map (after the test has set the map's events it watches).
  void LoadShippedMap() { map.LoadMap(platform::ResolveAppPath("\\3DEngine\\Maps\\Quits.map")); }
  // One step of the player walking in the direction given.
  void Step(const dx9::Vec3& dir) {
    app::SetWalkVelocity(dir, 0);
    app::MovePlayer();
    app::UpdateCamera();
  }

  world::clsMap map;
  int unloads = 0;
  std::vector<std::string> started;
};

}  // namespace testsupport
