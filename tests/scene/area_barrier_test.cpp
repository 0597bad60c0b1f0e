// Barrier walls of the alone areas and of the move-limit rectangle.
#include <gtest/gtest.h>

#include "framework/DataManager.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "net/LogicManager.h"
#include "scene/SceneAreaAloneBlock.h"
#include "scene/SceneDataProvider.h"
#include "tests/scene/WalkGridFixture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Checks where SceneAreaAloneBlock puts wall objects, both for the edges of alone areas and for
// the move-limit rectangle. SetUp supplies what the loaders draw on: area rows for scene 7, a flat
// 64 x 64 walk grid at height 3 and a barrierSource that hands out a new wall on request. The
// tests then call the static loaders and read mBlocks and mLimits. These lists, the source and the
// table pointer are static and outlive a test, so TearDown clears them.
class Barriers : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Scene 7: area 1 a 9 x 9 square with its four edges, area 2 one edge.
    SceneAreaAloneData a;
    a.nId = 1;
    a.points = {{9, 0, 9}, {18, 0, 9}, {18, 0, 18}, {9, 0, 18}};
    // The indices go in pairs, two end points to an edge: 0, 1 is (9, 9)-(18, 9) and 3, 0 closes
    // the square.
    a.blockPointIndices = {0, 1, 1, 2, 2, 3, 3, 0};
    tables.areaAloneDatas[7][1] = a;
    a.nId = 2;
    // Area 2 keeps the points copied from area 1, so its single edge lies on area 1's first one.
    a.blockPointIndices = {0, 1};
    tables.areaAloneDatas[7][2] = a;
    DataManager::sceneDataProvider = &tables;
    LogicManager::MateScene = OvyraTest::LoadGrid(OvyraTest::FlatPlan(64, 64, 3));
    SceneAreaAloneBlock::barrierSource = [this]() -> Ref<GameObject> {
      // Read at each call, so a test can take the template away after SetUp.
      if (!haveTemplate) return nullptr;
      auto wall = GameObject::Create("tongyongzudang");
      GameObject::Create("brick")->transform()->SetParent(wall->transform());
      return wall;
    };
  }
  void TearDown() override {
    SceneAreaAloneBlock::UnloadBlocks();
    SceneAreaAloneBlock::ClearLimitArea();
    SceneAreaAloneBlock::barrierSource = nullptr;
    DataManager::sceneDataProvider = nullptr;
    Engine::Reset();
  }
  SceneDataProvider tables;
  bool haveTemplate = true;
};

TEST_F(Barriers, AMaskPlacesTheEdgesOfItsAreasOnce) {
  SceneAreaAloneBlock::LoadBlocksByMask(7, 0x3);
  // Mask bit n - 1 stands for area n: 0x3 is areas 1 and 2, with 4 + 1 edges.
  ASSERT_EQ(SceneAreaAloneBlock::mBlocks.size(), 5u);
  SceneAreaAloneBlock::LoadBlocksByMask(7, 0x3);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 5u);
  // The first edge, (9, 9)-(18, 9): 9 long, scaled 2, on the ground, facing +z.
  GameObject* wall = SceneAreaAloneBlock::mBlocks[0].Get();
  EXPECT_EQ(wall->name(), "zudang");
  EXPECT_EQ(wall->layer(), 8);
  EXPECT_EQ(wall->transform()->GetChild(0)->gameObject()->layer(), 8);
  const Vector3 p = wall->transform()->position(), s = wall->transform()->localScale(), f = wall->transform()->forward();
  // The wall stands at the middle of its edge, (9 + 18) / 2 = 13.5.
  EXPECT_NEAR(p.x, 13.5f, 1e-4);
  EXPECT_NEAR(p.y, 3, 1e-4);
  EXPECT_NEAR(p.z, 9, 1e-4);
  EXPECT_NEAR(s.x, 2, 1e-5);
  EXPECT_NEAR(f.z, 1, 1e-4);

  // Removed, and the unchanged mask places nothing until it changes.
  SceneAreaAloneBlock::UnloadBlocks();
  EXPECT_TRUE(SceneAreaAloneBlock::mBlocks.empty());
  EXPECT_EQ(SceneAreaAloneBlock::sEffectMask, 0x3u);
  SceneAreaAloneBlock::LoadBlocksByMask(7, 0x3);
  EXPECT_TRUE(SceneAreaAloneBlock::mBlocks.empty());
  SceneAreaAloneBlock::LoadBlocksByMask(7, 0x2);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 1u);
  SceneAreaAloneBlock::LoadLastBlocks(7, 1);
  // Four walls, not five: area 1's edges have replaced the one of area 2.
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 4u);
}

TEST_F(Barriers, TheLimitRectangleFacesAwayFromItsCentre) {
  const Vector3 c(30, 3, 30);
  SceneAreaAloneBlock::LoadLimitArea(c, 9, 5);
  ASSERT_EQ(SceneAreaAloneBlock::mLimits.size(), 4u);
  // Half length 9 at (0, +5): scaled 4, facing +z; half length 5 at (+9, 0): facing +x.
  Transform* north = SceneAreaAloneBlock::mLimits[0]->transform();
  EXPECT_NEAR(north->localScale().x, 4, 1e-5);
  EXPECT_NEAR(north->position().z, 35, 1e-4);
  EXPECT_NEAR(north->forward().z, 1, 1e-4);
  Transform* east = SceneAreaAloneBlock::mLimits[2]->transform();
  // The scale is the full edge length over 4.5: 10 / 4.5 here, 18 / 4.5 = 4 on the north side.
  EXPECT_NEAR(east->localScale().x, 2 * 5 / 4.5f, 1e-5);
  EXPECT_NEAR(east->forward().x, 1, 1e-4);
  // A half width of 0 only removes.
  SceneAreaAloneBlock::LoadLimitArea(c, 0, 5);
  EXPECT_TRUE(SceneAreaAloneBlock::mLimits.empty());
}

TEST_F(Barriers, WithoutTheTemplateNothingIsPlaced) {
  haveTemplate = false;
  SceneAreaAloneBlock::LoadBlocksByMask(7, 0x1);
  SceneAreaAloneBlock::LoadLimitArea(Vector3(30, 0, 30), 4, 4);
  EXPECT_TRUE(SceneAreaAloneBlock::mBlocks.empty());
  EXPECT_TRUE(SceneAreaAloneBlock::mLimits.empty());
}

}  // namespace
