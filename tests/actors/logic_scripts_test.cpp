// The scripts' forms of the logic manager's operations: which calls reach it and which it
// refuses.
#include "tests/actors/logic_fixture.h"

#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "scene/MateScene.h"
#include "scene/SceneAreaAloneBlock.h"
#include "script_api/Export2Lua.h"

using namespace logic_fixture;

namespace {

// The script calls are static and name no manager, so the tests read their effect through lm and
// the static members of LogicManager.
class ScriptForms : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    // The fixture's manager is uninitialized before lm moves to the facade's one, and the event
    // manager is added before Initialize, which registers handlers with it.
    lm->Uninitialize();
    AppFacade* f = AppFacade::Instance();
    events = f->AddManager<EventManager>(ManagerName::Event);
    lm = f->AddManager<LogicManager>(ManagerName::Logic);
    lm->Initialize();
    // MateScene is static, so a grid left by another test would defeat the check that flags are
    // refused without one.
    LogicManager::MateScene.reset();
  }
  Ref<EventManager> events;
};

TEST_F(ScriptForms, WeatherChangesOnlyWhenTheIdsDiffer) {
  // Moves the clock off zero; a start time taken at zero would look the same as no change.
  Engine::Frame(0.5f);
  LogicManager::weatherStartTime = 0;
  Export2Lua::SetWeahterChange(3, 3);
  EXPECT_EQ(LogicManager::weatherStartTime, 0);
  Export2Lua::SetWeahterChange(3, 4);
  EXPECT_NE(LogicManager::weatherStartTime, 0);
}

TEST_F(ScriptForms, AloneAreasNeedAWalkGrid) {
  Export2Lua::SetAreaAloneFlag(0x6, 2, true);
  EXPECT_EQ(lm->areaAloneFlag, 0u);
  LogicManager::MateScene = std::make_shared<MateScene>();
  Export2Lua::SetAreaAloneFlag(0x6, 2, true);
  Export2Lua::SetActorAreaAloneFlag(0, 5, false);
  // The scene side passes true and counts with its flags, 0x6; the player side passes false and
  // counts with area 5's bit, 1 << 4 = 0x10.
  EXPECT_EQ(lm->calcAloneAreaEffect(), 0x6u | 0x10u);
}

// The walk grid's mask is both flags; the barriers are each side's flags or its last area's
// bit (modulo 32), as the two calls leave them.
TEST_F(ScriptForms, AloneAreaMasksOfTheSceneAndThePlayer) {
  LogicManager::MateScene = std::make_shared<MateScene>();
  struct Case {
    uint32_t flag, last;
    bool mul;
    uint32_t playerFlag, playerLast;
    bool playerMul;
    uint32_t walk, barriers;
  } cases[] = {
      {0, 3, false, 0, 0, false, 0, 0x4},
      {0, 3, true, 0, 0, false, 0, 0},
      {0x5, 0, true, 0, 0, false, 0x5, 0x5},
      {0x5, 2, false, 0x8, 0, true, 0xD, 0xA},
      {0, 33, false, 0, 32, false, 0, 0x80000001},  // ids past 32 wrap
      {0, 0, false, 0x100, 1, false, 0x100, 0x1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag << " " << c.last << " " << c.playerFlag << " " << c.playerLast);
    // Both sides are set in every row, so nothing carries over from the row before. In the fourth
    // row the grid gets 0x5 | 0x8 = 0xD, while the barriers get area 2's bit and the player's
    // flags, 0x2 | 0x8 = 0xA.
    Export2Lua::SetActorAreaAloneFlag(c.playerFlag, c.playerLast, c.playerMul);
    Export2Lua::SetAreaAloneFlag(c.flag, c.last, c.mul);
    EXPECT_EQ(LogicManager::MateScene->areaAloneMaskFlag, c.walk);
    EXPECT_EQ(lm->calcAloneAreaEffect(), c.barriers);
    EXPECT_EQ(SceneAreaAloneBlock::sEffectMask, c.barriers);
  }
}

TEST_F(ScriptForms, SceneEventsReachTheLogicManager) {
  Export2Lua::OnSceneReady(0, 1002, 1, 2);
  EXPECT_EQ(LogicManager::sceneId, 1002);
  Export2Lua::OnSceneReady(1002, 0, 0, 0);
  EXPECT_EQ(LogicManager::sceneId, 0);
}

TEST_F(ScriptForms, StopMoveStopsOnlyAMoveTheActorStartedItself) {
  CustomActor* a = ActorMgr::CreateActor(ActorType::eMonster, 0, 9, 1, 0, 0, 0);
  ASSERT_TRUE(a);
  // The last argument marks a move as the actor's own. This one passes false, so StopMove must
  // leave it running.
  a->StartRemoteMove(5.0f, 5.0f, 0, false);
  ASSERT_TRUE(a->IsMoving());
  Export2Lua::StopMove(9);
  EXPECT_TRUE(a->IsMoving());
  a->StartRemoteMove(6.0f, 6.0f, 0, true);
  ASSERT_TRUE(a->IsInitiativeMoving());
  Export2Lua::StopMove(9);
  EXPECT_FALSE(a->IsMoving());
}

}  // namespace
