// The script API's thin actor questions and orders, through "GlobalExport" and the class
// table: what each answers with and without the local player or the actor.
#include <string>

#include "actors/Npc.h"
#include "tests/script_api/world_api_fixture.h"

namespace actor_queries_test {

using namespace world_api_fixture;

// Evaluates short script expressions in the base fixture's world, which holds the local player and
// gains monster 20 in SetUp, and compares the answers as text. One test asks the same questions
// twice, before and after ActorMgr::localPlayer is cleared. Another moves an npc past a reach
// limit. The last sends orders and reads the native state they change.
class ActorQueries : public WorldApi {
 protected:
  void SetUp() override {
    Load("ActorCalls.lua");
    DataManager::npcDataProvider = &plainNpcs;  // the data reset of the world dropped it
    monster = Add(20, ActorType::eMonster, Vector3(1, 2, 3));
  }
  Monster* monster = nullptr;
};

// The cases run in order on one world that is not reset between them, so what
// SetActorDisposeState(20, true) leaves behind is there for the later rows and for the whole
// second pass.
struct Answer {
  const char* code;
  const char* withPlayer;
  const char* without;
};

TEST_F(ActorQueries, AnswersWithAndWithoutTheLocalPlayer) {
  // The getter hands out a const list, so the cast lets the test add a buff directly. Only id 31
  // is added, which is why HasBuffById answers true for 31 and false for 32.
  auto& buffs = const_cast<std::vector<FightBuff>&>(local->battleModule->GetBuffList());
  buffs.push_back(FightBuff{31, 1, -1, 0, ""});
  const Answer cases[] = {
      {"Export2Lua.GetLocalPlayerGlobalId()", "1", "0"},
      {"Export2Lua.IsLocalPlayerDead()", "false", "false"},
      {"Export2Lua.IsDead(20)", "false", "false"},
      {"Export2Lua.IsDead(99)", "false", "false"},
      {"Export2Lua.HasBuffById(31)", "true", "false"},
      {"Export2Lua.HasBuffById(32)", "false", "false"},
      {"Export2Lua.IsInSkillCd(100)", "false", "false"},
      {"Export2Lua.GetSelfCelebrity()", "0", "0"},
      // Raw: the number of results, then the first.
      {"select('#', GlobalExport.GetActorPosition(20)) .. ' ' .. select(2, GlobalExport.GetActorPosition(20))", "2 3",
       "2 3"},
      {"select('#', GlobalExport.GetActorPosition(99))", "0", "0"},
      {"select('#', GlobalExport.GetPlayerInfo(1))", "5", "0"},
      {"select('#', GlobalExport.GetPlayerInfo(20))", "0", "0"},
      {"select('#', GlobalExport.GetPlayerInfo('1'))", "0", "0"},
      {"GlobalExport.GetFollowRideMasterGlobalId()", "0", "0"},
      {"select('#', GlobalExport.GetRideGuestGlobalId(1))", "1", "0"},
      {"GlobalExport.SetActorDisposeState(20, true)", "true", "nil"},
      {"GlobalExport.SetActorDisposeState(99, true)", "nil", "nil"},
      {"GlobalExport.CheckActorExistBuff(20, 31)", "false", "false"},
      {"GlobalExport.CheckNpcSensor(1)", "nil", "nil"},
  };
  for (const Answer& c : cases) EXPECT_EQ(Eval(c.code), c.withPlayer) << c.code;
  // The reference keeps the player alive while the global pointer is null, and lets it be put back
  // after the second pass.
  Ref<LocalPlayer> keep = ActorMgr::localPlayer;
  ActorMgr::localPlayer = nullptr;
  for (const Answer& c : cases) EXPECT_EQ(Eval(c.code), c.without) << c.code << " without a local player";
  ActorMgr::localPlayer = keep;
}

TEST_F(ActorQueries, NpcsInReachAndTheirIds) {
  auto* npc = dynamic_cast<NPC*>(ActorMgr::CreateActor(ActorType::eFunNpc, 0, 50, 1, 0, 0, 0));
  ASSERT_TRUE(npc);
  npc->SetPosition(Vector3(3, 0, 0));
  npc->InitEnd();
  EXPECT_EQ(Eval("GlobalExport.CheckNpcSensor(1)"), "true") << "within 4 units";
  npc->SetPosition(Vector3(4.5f, 0, 0));
  EXPECT_EQ(Eval("GlobalExport.CheckNpcSensor(1)"), "nil");
  // The npc still stands at x 4.5, where the sensor check just answered nil, so the two functions
  // do not share one limit.
  EXPECT_EQ(Eval("table.concat(GlobalExport.getNearNpcId(), ',')"), "1");
  EXPECT_EQ(Eval("#GlobalExport.GetFollowRideData()"), "0") << "the local player is not among the registered";
}

TEST_F(ActorQueries, OrdersReachTheLocalPlayer) {
  // Lua's own conversion would accept the string '4', so a job that stays 3 shows that the
  // argument's type is tested.
  Run("GlobalExport.SetLocalPlayJobId(3) GlobalExport.SetLocalPlayJobId('4')");
  EXPECT_EQ(LocalPlayer::nPlayerJob, 3) << "only a number is taken";
  Run("GlobalExport.SetDynamicSkillReleaseSlot({5, 6})");
  EXPECT_EQ(local->autoReleaseChangeSkillIndexSlot, (std::vector<uint32_t>{5, 6}));
  Run("Export2Lua.SetUserBattleMode(1, true)");
  EXPECT_EQ(local->GetUserBattleMode(), BattleMode::ePeace);
  // Clearing first means the message below can only come from the refused mode 9, which leaves the
  // mode set by 1 in place.
  log.Clear();
  Run("Export2Lua.SetUserBattleMode(9, true)");
  EXPECT_TRUE(log.Contains("no battle mode"));
  EXPECT_EQ(local->GetUserBattleMode(), BattleMode::ePeace);
  local->calls.clear();
  Run("Export2Lua.SetPlayerAngle(90)");
  ASSERT_EQ(local->calls.size(), 1u);
  EXPECT_EQ(local->calls[0].substr(0, 6), "dir 1 ") << "at once along +x: " << local->calls[0];
  EXPECT_EQ(local->calls[0].substr(local->calls[0].size() - 2), " 1");
  // Comes last because the orders above act on the local player.
  Run("Export2Lua.ClearLocalPlayer()");
  EXPECT_EQ(ActorMgr::localPlayerId, 0u);
}

}  // namespace actor_queries_test
