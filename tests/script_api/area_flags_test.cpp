// The scripts' alone-area flags reach the walk mask and the barriers.
#include <gtest/gtest.h>

#include "app/framework/DataManager.h"
#include "engine/Engine.h"
#include "net/LogicManager.h"
#include "resources/SceneSwitcher.h"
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
    SceneSwitcher::sceneId = 7;
    SceneAreaAloneBlock::barrierSource = [] { return GameObject::Create("wall"); };
    SceneAreaAloneBlock::sEffectMask = 0;
    LogicManager::areaAloneFlag = LogicManager::playerAloneFlag = 0;
    LogicManager::areaAloneMulEffect = LogicManager::playerAreaMulEffect = false;
    LogicManager::lastAloneAreaId = LogicManager::lastPlayerAloneAreaId = 0;
  }
  void TearDown() override {
    SceneAreaAloneBlock::UnloadBlocks();
    SceneAreaAloneBlock::barrierSource = nullptr;
    DataManager::sceneDataProvider = nullptr;
    LogicManager::MateScene.reset();
    SceneSwitcher::sceneId = 0;
    Engine::Reset();
  }
  SceneDataProvider tables;
};

TEST_F(AreaFlags, TheUnionConfinesAndTheEffectMaskShowsBarriers) {
  Export2Lua::SetAreaAloneFlag(0x5, 3, false);  // nothing without a walk grid
  EXPECT_EQ(LogicManager::areaAloneFlag, 0u);
  EXPECT_TRUE(SceneAreaAloneBlock::mBlocks.empty());

  LogicManager::MateScene = OvyraTest::LoadGrid(OvyraTest::FlatPlan(16, 16));
  Export2Lua::SetAreaAloneFlag(0x5, 3, false);
  EXPECT_EQ(LogicManager::MateScene->areaAloneMaskFlag, 0x5u);
  EXPECT_EQ(SceneAreaAloneBlock::sEffectMask, 0x4u);  // only the last area's barriers
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 1u);
  Export2Lua::SetActorAreaAloneFlag(0x10, 5, true);
  EXPECT_EQ(LogicManager::MateScene->areaAloneMaskFlag, 0x15u);
  EXPECT_EQ(SceneAreaAloneBlock::sEffectMask, 0x14u);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 2u);
  Export2Lua::SetAloneAreaBlockEffect(0x1);
  EXPECT_EQ(SceneAreaAloneBlock::mBlocks.size(), 1u);
  // No local player: no limit rectangle.
  Export2Lua::SetDupLimitAreaEffect(4, 4);
  EXPECT_TRUE(SceneAreaAloneBlock::mLimits.empty());
}

TEST(AloneAreaEffect, EachSideGivesItsFlagOrItsLastArea) {
  struct Case {
    uint32_t area, player;
    bool areaMul, playerMul;
    int32_t lastArea, lastPlayer;
    uint32_t mask;
  };
  const Case cases[] = {{0x6, 0, true, false, 1, 0, 0x6},    {0x6, 0, false, false, 2, 0, 0x2},
                        {0, 0x30, false, true, 0, 1, 0x30},  {0x1, 0x1, false, false, 0, 0, 0},
                        {0, 0, false, false, 33, 32, 0x80000001u}};
  for (const auto& c : cases) {
    LogicManager::areaAloneFlag = c.area;
    LogicManager::playerAloneFlag = c.player;
    LogicManager::areaAloneMulEffect = c.areaMul;
    LogicManager::playerAreaMulEffect = c.playerMul;
    LogicManager::lastAloneAreaId = c.lastArea;
    LogicManager::lastPlayerAloneAreaId = c.lastPlayer;
    EXPECT_EQ(LogicManager::calcAloneAreaEffect(), c.mask);
  }
}

}  // namespace
