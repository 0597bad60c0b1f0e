// The scripts' barrier and limit functions, and what the alone-area flags come to.
#include <gtest/gtest.h>

#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Engine.h"
#include "net/LogicManager.h"
#include "scene/SceneAreaAloneBlock.h"
#include "scene/SceneDataProvider.h"
#include "script_api/Export2Lua.h"
#include "tests/scene/WalkGridFixture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

class AreaFlags : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    for (int32_t id : {1, 3, 5}) {
      SceneAreaAloneData a;
      a.nId = id;
      a.points = {{0, 0, 0}, {9, 0, 0}};
      a.blockPointIndices = {0, 1};
      tables.areaAloneDatas[7][id] = a;
    }
    DataManager::sceneDataProvider = &tables;
    LogicManager::sceneId = 7;
    SceneAreaAloneBlock::barrierSource = [] { return GameObject::Create("wall"); };
  }
  void TearDown() override {
    SceneAreaAloneBlock::UnloadBlocks();
    SceneAreaAloneBlock::barrierSource = nullptr;
    DataManager::sceneDataProvider = nullptr;
    LogicManager::MateScene.reset();
    LogicManager::sceneId = 0;
    AppFacade::Shutdown();
    Engine::Reset();
  }
  SceneDataProvider tables;
};

TEST_F(AreaFlags, FlagsConfineTheGridAndShowTheirBarriers) {
  SceneAreaAloneBlock::ApplyAreaAloneFlags(7, 0x5, 0x4);  // nothing without a walk grid
  EXPECT_TRUE(SceneAreaAloneBlock::mBlocks.empty());
  LogicManager::MateScene = OvyraTest::LoadGrid(OvyraTest::FlatPlan(16, 16));
  SceneAreaAloneBlock::ApplyAreaAloneFlags(7, 0x15, 0x14);
  EXPECT_EQ(LogicManager::MateScene->areaAloneMaskFlag, 0x15u);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 2u);
  Export2Lua::SetAloneAreaBlockEffect(0x1);
  EXPECT_EQ(SceneAreaAloneBlock::sEffectMask, 0x1u);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 1u);
  // No local player: no limit rectangle.
  Export2Lua::SetDupLimitAreaEffect(4, 4);
  EXPECT_TRUE(SceneAreaAloneBlock::mLimits.empty());
  // No streamer: every point is ready.
  EXPECT_TRUE(Export2Lua::CheckNodesReady(45, 45));
}

// The scripts' setters take the scene shown from the logic manager: on a map with barrier
// rows, the flags confine the walk grid and place the barriers of their areas, and a mask of
// the scripts' own places that mask's barriers and leaves the grid's mask alone.
TEST_F(AreaFlags, TheScriptSettersPlaceTheBarriersOfTheSceneShown) {
  GameObject::Create("GameManager");
  AppFacade::Instance()->AddManager<LogicManager>(ManagerName::Logic);
  LogicManager::MateScene = OvyraTest::LoadGrid(OvyraTest::FlatPlan(16, 16));
  Export2Lua::SetAreaAloneFlag(0x5, 0, true);  // the whole scene flag: areas 1 and 3
  EXPECT_EQ(LogicManager::MateScene->areaAloneMaskFlag, 0x5u);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 2u);
  Export2Lua::SetActorAreaAloneFlag(0x10, 5, false);  // the player's last area: 5
  EXPECT_EQ(LogicManager::MateScene->areaAloneMaskFlag, 0x15u);
  EXPECT_EQ(SceneAreaAloneBlock::sEffectMask, 0x15u);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 3u);
  Export2Lua::SetAloneAreaBlockEffect(0x4);
  EXPECT_EQ(SceneAreaAloneBlock::sEffectMask, 0x4u);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 1u);
  EXPECT_EQ(LogicManager::MateScene->areaAloneMaskFlag, 0x15u);
  // Another scene shown has no rows: its barriers are none.
  LogicManager::sceneId = 8;
  Export2Lua::SetAloneAreaBlockEffect(0x5);
  EXPECT_TRUE(SceneAreaAloneBlock::mBlocks.empty());
}

}  // namespace
