// Gates and range sensors: the gate table, ranges, the quiet time after a scene load, enter
// and leave notices, the visibility script and the sensor's edges.
#include "tests/actors/actor_fixture.h"

#include <lua.hpp>

#include "actors/GateObj.h"
#include "actors/SensorComponent.h"
#include "framework/Util.h"
#include "engine/Time.h"
#include "script_bridge/KorvalithState.h"

using namespace actor_fixture;

namespace {

// Time of the last scene load as the gates see it through LoadedAt; a test sets it to the present
// to start the quiet time.
float gLoadedAt = 0;
float LoadedAt() { return gLoadedAt; }

// Each row has nScale 2000, counted in thousandths, so a gate comes out at local scale 2. A scope
// of 0 stands for no range of its own.
GateInfo Row(int32_t id, int32_t scene, int32_t target, float scope, bool visibleTask = false) {
  GateInfo g;
  g.nId = id;
  g.nSceneId = scene;
  g.nTargetSceneId = target;
  g.nScope = scope;
  g.bVisibleTask = visibleTask;
  g.nScale = 2000;
  return g;
}

class Gates : public ActorFixture {
 protected:
  // The table and the script hook are in place before any gate is made, since a new gate needs its
  // row and may ask GetGateVisible. The load time of -100 puts the quiet time long past, and the
  // player waits far from the origin.
  void SetUp() override {
    ActorFixture::SetUp();
    gates.Add(Row(1, 10, 20, 0));
    gates.Add(Row(2, 10, 20, 3));
    gates.Add(Row(3, 10, 30, 0, true));
    gates.Add(Row(4, 11, 20, 0, true));
    DataManager::gateDataProvider = &gates;
    host = MakeRef<Korvalith::KorvalithState>();
    savedScripts = Util::scriptState;
    Util::scriptState = [this] { return host.Get(); };
    Run(R"(calls = {}
      function PlayerEnterGate(g, id) calls[#calls + 1] = "enter " .. g .. " " .. id end
      function PlayerLeaveGate(g) calls[#calls + 1] = "leave " .. g end
      function GetGateVisible(id) if id == 3 then return false end return "yes" end)");
    GateObj::sceneLoadedTime = &LoadedAt;
    gLoadedAt = -100;
    ActorMgr::localPlayerId = 1;
    player = ActorMgr::CreateActor(ActorType::ePlayer, 0, 1, 1, 0, 0, 0);
    player->SetPosition(Vector3(50, 0, 50));
  }
  // Actors go first, while the table, the hook and the Lua state they may use still exist. The
  // hook captures this fixture, so it is put back before the state is disposed.
  void TearDown() override {
    ActorMgr::ResetAll();
    GateObj::sceneLoadedTime = nullptr;
    DataManager::gateDataProvider = nullptr;
    Util::scriptState = savedScripts;  // the composed client's, for the suites after this one
    host->Dispose();
    ActorFixture::TearDown();
  }
  decltype(Util::scriptState) savedScripts;
  // Results stay on the Lua stack for the caller to read. A failed ASSERT leaves only Run, so the
  // calling test goes on.
  void Run(const char* code) { ASSERT_EQ(luaL_dostring(host->L(), code), 0) << lua_tostring(host->L(), -1); }
  // The text is copied into s before the stack is cleared, because Lua owns the characters that
  // lua_tostring returns.
  std::string Calls() {
    Run("return table.concat(calls, ';')");
    std::string s = lua_tostring(host->L(), -1);
    lua_settop(host->L(), 0);
    return s;
  }
  GateObj* MakeGate(uint32_t globalId, uint16_t gateId, Vector3 at) {
    auto* g = dynamic_cast<GateObj*>(ActorMgr::CreateActor(ActorType::eSceneObj, 1, globalId, gateId, 0, 0, 0));
    if (g) g->SetPosition(at);
    return g;
  }
  GateDataProvider gates;
  Ref<Korvalith::KorvalithState> host;
  CustomActor* player = nullptr;
};

// Rows 1 and 2 both lead from 10 to 20, and the one added first wins. Row 4 belongs to scene 11,
// which leaves three rows for scene 10.
TEST_F(Gates, TableGivesTheFirstDirectGateAndScenesInOrder) {
  EXPECT_EQ(gates.GetGateToTargetScene(10, 20)->nId, 1);
  EXPECT_EQ(gates.GetGateToTargetScene(10, 30)->nId, 3);
  EXPECT_FALSE(gates.GetGateToTargetScene(10, 40));
  EXPECT_FALSE(gates.GetGateToTargetScene(12, 20));
  ASSERT_TRUE(gates.GetSceneGateInfo(10));
  EXPECT_EQ(gates.GetSceneGateInfo(10)->size(), 3u);
  GateInfo defaults;
  EXPECT_EQ(defaults.nScale, 1000);
  EXPECT_TRUE(defaults.bHideInMap);
}

TEST_F(Gates, RangeScaleAndSideTable) {
  GateObj* a = MakeGate(100, 1, Vector3(0, 0, 0));
  GateObj* b = MakeGate(101, 2, Vector3(10, 0, 0));
  ASSERT_TRUE(a && b);
  // Row 1 has scope 0 and falls back to the default distance; row 2 keeps its own 3.
  EXPECT_FLOAT_EQ(a->sensorComponent->distance, GateObj::GATE_CHECK_DISTANCE);
  EXPECT_FLOAT_EQ(b->sensorComponent->distance, 3.0f);
  EXPECT_EQ(a->TF->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(ActorMgr::GetGate(2), b);
  EXPECT_EQ(a->GetConfigId(), 1);
}

TEST_F(Gates, EnteringSoonAfterASceneLoadIsNotToldThenLeavingIs) {
  GateObj* g = MakeGate(100, 1, Vector3(0, 0, 0));
  Frame();
  // A load time of now makes the next entry fall into the quiet time; the frame before ran with
  // the player still far off.
  gLoadedAt = Time::time();
  player->SetPosition(Vector3(1, 0, 0));
  Frame();
  EXPECT_EQ(Calls(), "");
  for (int i = 0; i < 30; ++i) Frame();  // well past the quiet time, still inside
  EXPECT_EQ(Calls(), "");
  // Leaving is told even though the entry was not, and coming back after the quiet time is told as
  // a normal entry.
  player->SetPosition(Vector3(5, 0, 0));
  Frame();
  EXPECT_EQ(Calls(), "leave 100");
  player->SetPosition(Vector3(2, 0, 0));
  Frame();
  EXPECT_EQ(Calls(), "leave 100;enter 100 1");
  EXPECT_TRUE(g->sensorComponent->IsInside(player));
  EXPECT_TRUE(player->bInSensorList);
}

TEST_F(Gates, GateMovedOntoThePlayerRecordsItWithoutANotice) {
  GateObj* g = MakeGate(100, 1, Vector3(0, 0, 0));
  // Moving the gate checks the sensor at once, so the player is recorded before any frame runs.
  // The load time is still -100, so the silence is not the quiet time's doing.
  g->SetPosition(Vector3(50, 0, 51));
  EXPECT_TRUE(g->sensorComponent->IsInside(player));
  Frame();
  EXPECT_EQ(Calls(), "");
}

TEST_F(Gates, VisibilityScriptHidesOnFalseAndAnUnclearAnswerKeepsTheGateVisible) {
  GateObj* hidden = MakeGate(100, 3, Vector3(0, 0, 0));
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->IsVisible());
  // Row 4 gets "yes", which is neither true nor false; clearing first makes the one error counted
  // below belong to that answer.
  errors.clear();
  GateObj* unclear = MakeGate(101, 4, Vector3(0, 0, 0));
  ASSERT_TRUE(unclear);
  EXPECT_TRUE(unclear->IsVisible());
  EXPECT_EQ(errors.size(), 1u);
  Run("GetGateVisible = nil");
  GateObj* missing = MakeGate(102, 4, Vector3(0, 0, 0));
  EXPECT_TRUE(missing->IsVisible());
}

TEST_F(Gates, SensorEdgesAndTheWiderNearnessTest) {
  CustomActor* owner = ActorMgr::CreateActor(ActorType::eMonster, 0, 10, 1, 0, 0, 0);
  CustomActor* other = ActorMgr::CreateActor(ActorType::eMonster, 0, 11, 1, 0, 0, 0);
  owner->SetPosition(Vector3(0, 0, 0));
  other->SetPosition(Vector3(5, 0, 0));
  auto s = owner->gameObject->AddComponent<SensorComponent>();
  s->SetSensorInfo(owner, 5);
  // eAll takes in the owner too, hence two entries below: the owner at distance 0 and the other at
  // 5.
  s->SetCheckOption(ActorMgr::CheckOption::eAll);
  s->SetManualUpdate();
  int entered = 0, left = 0;
  s->OnActorEnter = [&](CustomActor*) { ++entered; };
  s->OnActorLeave = [&](CustomActor*) { ++left; };
  s->ManaulUpdate();
  EXPECT_TRUE(s->IsInside(other));  // exactly at the range counts
  EXPECT_TRUE(s->IsInside(owner));
  EXPECT_FALSE(s->IsInside(player));  // far away
  EXPECT_EQ(entered, 2);
  // CheckDistance reaches further than the list: with range 5 it still accepts 10 and refuses
  // 10.01.
  other->SetPosition(Vector3(10, 0, 0));
  EXPECT_TRUE(s->CheckDistance(other));
  other->SetPosition(Vector3(10.01f, 0, 0));
  EXPECT_FALSE(s->CheckDistance(other));
  Frame();  // manual: the frame does not check
  EXPECT_EQ(left, 0);
  s->ManaulUpdate();
  EXPECT_EQ(left, 1);
  // Disabling empties the list without telling anyone.
  other->SetPosition(Vector3(1, 0, 0));
  s->ManaulUpdate();
  ASSERT_EQ(s->customActor.size(), 2u);
  s->SetEnabled(false);
  EXPECT_TRUE(s->customActor.empty());
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(other->bInSensorList);
}

TEST_F(Gates, ASensorTickingInTheFrameItsOwnerWentAwayDoesNothing) {
  CustomActor* owner = ActorMgr::CreateActor(ActorType::eMonster, 0, 10, 1, 0, 0, 0);
  owner->SetPosition(Vector3(50, 0, 50));
  auto s = owner->gameObject->AddComponent<SensorComponent>();
  s->SetSensorInfo(owner, 5);
  int entered = 0;
  s->OnActorEnter = [&](CustomActor*) { ++entered; };
  Frame();
  ASSERT_EQ(entered, 1);  // the local player stands there
  // The component may still tick in the frame after the removal, with the player in range; it must
  // not report an entry for an owner that is gone.
  ActorMgr::RemoveActor(10);  // the registry lets go; the scene object goes at the frame's end
  Frame();
  Frame();
  EXPECT_EQ(entered, 1);
}

}  // namespace
