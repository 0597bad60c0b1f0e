// Scene triggers as the player walks into them (what fires, what is sent, what the data
// turns into), the server's trigger states, the selected target with its panel, and the
// drop and collection-point choices.
#include <sstream>

#include "skills/BattleModule.h"
#include "actors/CollectionObj.h"
#include "skills/AttrDataProvider.h"
#include "control/ActorController.h"
#include "engine/Time.h"
#include "tests/actors/world_scripts.h"
#include "ui/TargetHead.h"

using namespace actor_fixture;

namespace {

constexpr uint32_t kLocal = 10;

class Triggers : public WorldScripts {
 protected:
  void SetUp() override {
    WorldScripts::SetUp();
    BattleModule::sendRaw = [this](ByteBuffer& b) { sent.emplace_back(b.Data(), b.Data() + b.WritePosition()); };
    const std::string file = (OvyraTest::SourceDir() / "samples" / "scripts" / "Game" / "LocalPlayerCalls.lua").string();
    ASSERT_EQ(luaL_dofile(L, file.c_str()), 0) << lua_tostring(L, -1);
    ActorMgr::localPlayerId = kLocal;
    me = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, kLocal, 0, 0, 0, 0));
    ASSERT_TRUE(me);
  }
  void TearDown() override {
    BattleModule::sendRaw = nullptr;
    WorldScripts::TearDown();
  }
  static TriggerInfo Row(int32_t id, float x, float z, const std::string& data, bool disabled = false) {
    TriggerInfo t;
    t.nId = id;
    t.SetRect(x, z, 4, 4);
    t.SetData(data);
    t.bDisableOnInit = disabled;
    return t;
  }
  // The scene's triggers as the scene-ready notice loads them: checking waits for a placement.
  void Load(const std::vector<TriggerInfo>& rows) {
    ActorMgr::DestroySceneTriggers();
    ActorMgr::sceneTriggers.emplace();
    for (const TriggerInfo& r : rows) ActorMgr::sceneTriggers->emplace_back(r).Init();
    ActorMgr::lastTriggerId = -1;
  }
  void Walk(float x, float z, float dt = 0.1f) {
    me->SetPosition(Vector3(x, 0, z));
    Engine::Frame(dt);
  }
  std::vector<int32_t> SentTriggers() {
    std::vector<int32_t> ids;
    for (const auto& b : sent)
      if (b.size() == 8 && b[0] == 3 && b[1] == 3) ids.push_back(static_cast<int32_t>(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24));
    return ids;
  }

  LocalPlayer* me = nullptr;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(Triggers, PlacedInsideDoesNotFireReEntryDoesAndTheFirstValidOverlapWins) {
  Load({Row(7, 0, 0, "9;1", true), Row(1, 0, 0, "2;5"), Row(2, 1, 1, "3;6")});
  Walk(0, 0);
  EXPECT_EQ(ActorMgr::lastTriggerId, 1);  // recorded on placement, not fired
  EXPECT_TRUE(SentTriggers().empty());
  EXPECT_EQ(Calls(), "");
  Walk(20, 20);
  Walk(0.5f, 0.5f);  // inside 1 and 2; 7 is first but invalid
  EXPECT_EQ(SentTriggers(), std::vector<int32_t>{1});
  EXPECT_EQ(Calls(), "SceneTriggerGuide(5)");
  // Entry records the fire time: standing on does not fire again within 20 s.
  Walk(0.5f, 0.5f, 1);
  EXPECT_EQ(Calls(), "");
  Walk(0.5f, 0.5f, 19.5f);
  EXPECT_EQ(Calls(), "SceneTriggerGuide(5)");
  EXPECT_EQ(SentTriggers(), std::vector<int32_t>{1});
}

TEST_F(Triggers, DataOfEveryTypeReadsUnreadableAsZeroAndBelowOneCallsNothing) {
  struct Case {
    const char* data;
    const char* calls;
  };
  const Case cases[] = {
      {"2;5", "SceneTriggerGuide(5)"},
      {"2;x", ""},
      {"2;5x", ""},
      {"2;0", ""},
      {"2", ""},
      {"3;12", "SceneTriggerEvent(12)"},
      {"3;-4", ""},
      {"5;8;2", "SceneTriggerBuff(8,2)"},
      {"5;8", "SceneTriggerBuff(8,0)"},
      {"5;8;y", "SceneTriggerBuff(8,0)"},
      {"5;0;2", ""},
      {"0;1", ""},
      {"9;1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    ActorMgr::OnFireTrigger(Row(1, 0, 0, c.data));
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(Triggers, InvalidIsNeitherFoundNorFiredAndServerStatesApplyAfterReset) {
  Load({Row(1, 0, 0, "2;5"), Row(2, 10, 0, "3;6", true), Row(1, 20, 0, "2;7")});
  Walk(50, 50);
  ActorMgr::SetTriggerValid(1, false);  // both rows of id 1
  Walk(0, 0);
  Walk(20, 0);
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(ActorMgr::getCurrentTriggerId(nullptr), 0);
  std::vector<ActorMgr::TriggerObject*> jumps;
  // A reset puts the rows back as their tables say, then the server's word applies.
  ActorMgr::ResetTriggers();
  EXPECT_TRUE((*ActorMgr::sceneTriggers)[0].IsValid());
  EXPECT_FALSE((*ActorMgr::sceneTriggers)[1].IsValid());
  ActorMgr::SetTriggerValid(2, true);
  Walk(10, 0);
  EXPECT_EQ(Calls(), "SceneTriggerEvent(6)");
}

TEST_F(Triggers, JumpListHoldsOnlyValidJumpRows) {
  TriggerInfo jump = Row(4, 40, 40, "4;50;0;60;55;2;65;0;0;0;1;0;2;3;4");
  std::string why;
  ASSERT_TRUE(jump.SetJumpData(why)) << why;
  TriggerInfo off = jump;
  off.nId = 5;
  off.bDisableOnInit = true;
  Load({Row(1, 0, 0, "2;5"), jump, off});
  std::vector<ActorMgr::TriggerObject*> out;
  ActorMgr::GetSceneTriggerJump(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->info.nId, 4);
  // Firing it launches the local player's big jump along the row's points.
  AttrDataProvider::JumpCfg = AttrDataProvider::JumpConfig{};
  AttrDataProvider::JumpCfg->nBigJumpSpeed = 1000;
  Walk(30, 30);  // the clock past 0: a jump starting at 0 would read as none
  ActorMgr::OnFireTrigger(jump);
  AttrDataProvider::JumpCfg.reset();
  EXPECT_EQ(me->bigJumpVec.size(), jump.posSize);
  ASSERT_FALSE(me->bigJumpVec.empty());
  EXPECT_EQ(me->bigJumpVec[0], jump.destPos[0]);
}

class Selection : public Triggers {
 protected:
  void SetUp() override {
    Triggers::SetUp();
    hud = me->GetActorController();
    ASSERT_TRUE(hud);
    panel = GameObject::Create("TargetPanel");
    // The ordinary group's HP bar and its numbers.
    Ref<GameObject> grp = GameObject::Create("oldGrp");
    grp->transform()->SetParent(panel->transform(), false);
    Ref<GameObject> bar = GameObject::Create("Slider");
    bar->transform()->SetParent(grp->transform(), false);
    bar->AddComponent<Slider>();
    Ref<GameObject> numbers = GameObject::Create("oHPProgressText");
    numbers->transform()->SetParent(grp->transform(), false);
    hpText = numbers->AddComponent<Text>();
    hud->targetHead = MakeRef<TargetHead>();
    hud->targetHead->Init(panel.Get());
  }
  Ref<GameObject> panel;
  Ref<Text> hpText;
  ActorController* hud = nullptr;
};

TEST_F(Selection, SelfClearsALiveLockRefusesAndTheRemovedTargetLeaves) {
  Monster* wolf = Make(2);
  Player* other = Make<Player>(3, ActorType::ePlayer);
  ActorMgr::SetCurrentSelectTarget(wolf);
  EXPECT_EQ(ActorMgr::GetCurrentTarget(), wolf);
  ActorMgr::SetCurrentSelectTarget(me);
  EXPECT_EQ(ActorMgr::SelectedTarget, 0u);
  EXPECT_FALSE(hud->targetHead->IsTargetHeadVisible());
  ActorMgr::SetCurrentSelectTarget(wolf);
  me->SetLockTargetId(2);
  ActorMgr::SetCurrentSelectTarget(other);
  ActorMgr::SetCurrentSelectTarget(static_cast<CustomActor*>(nullptr));
  EXPECT_EQ(ActorMgr::GetCurrentTarget(), wolf);
  // A dead lock no longer holds.
  wolf->battleModule->IsDie = true;
  ActorMgr::SetCurrentSelectTarget(3);
  EXPECT_EQ(ActorMgr::GetCurrentTarget(), other);
  // The selected target's removal drops the selection even under a lock.
  me->SetLockTargetId(3);
  ActorMgr::RemoveActor(3);
  EXPECT_EQ(ActorMgr::SelectedTarget, 0u);
}

TEST_F(Selection, PanelGetsNameLevelAndTheRealNameInTheWorld) {
  Player* other = Make<Player>(3, ActorType::ePlayer);
  other->actorName = "Masked";
  other->realName = "Ilsa";
  other->level = 42;
  other->battleModule->InitHp(70, 100);
  // A row that shows the target but hides the level.
  MonsterDataProvider rows;
  MonsterInfo row;
  row.Id = 6;
  row.ModelId = 0;
  row.bNotShowLevel = true;
  row.bShowTargetInfo = true;
  rows.AddMonsterInfo(row);
  MonsterDataProvider* samples = DataManager::monsterDataProvider;
  DataManager::monsterDataProvider = &rows;
  auto* wolf = static_cast<Monster*>(ActorMgr::CreateActor(ActorType::eMonster, 0, 2, 6, 0, 0, 0));
  ASSERT_TRUE(wolf);
  wolf->actorName = "Wolf";
  wolf->level = 9;
  wolf->battleModule->InitHp(30, 50);  // a target with no HP left closes the panel
  ActorMgr::bIsWorld = false;
  ActorMgr::SetCurrentSelectTarget(other);
  EXPECT_EQ(Calls(), "TargetHeadChange(true)");  // the panel was hidden
  TargetHead& head = *hud->targetHead;
  EXPECT_EQ(head.globalId, 3u);
  EXPECT_EQ(head.sName, "Masked");
  EXPECT_EQ(head.nLevel, 42);
  EXPECT_EQ(hpText->text, "70/100");
  EXPECT_EQ(head.lastMaxHpValue, 100);
  ActorMgr::SetCurrentSelectTarget(wolf);
  EXPECT_EQ(Calls(), "");  // shown already
  EXPECT_EQ(head.sName, "Wolf");
  EXPECT_EQ(head.nLevel, 0);
  ActorMgr::bIsWorld = true;
  ActorMgr::SetCurrentSelectTarget(other);
  EXPECT_EQ(head.sName, "Ilsa");
  ActorMgr::bIsWorld = false;
  // The HUD's gate keeps the panel as it was.
  hud->bShowTargetHead = false;
  ActorMgr::SetCurrentSelectTarget(wolf);
  EXPECT_EQ(head.globalId, 3u);
  ActorMgr::SetCurrentSelectTarget(static_cast<CustomActor*>(nullptr));
  EXPECT_FALSE(head.IsTargetHeadVisible());
  ActorMgr::RemoveActor(2);
  DataManager::monsterDataProvider = samples;
}

TEST_F(Selection, SelectionOrderNumbersRiseWithEachSelection) {
  Monster* a = Make(2);
  Monster* b = Make(3);
  EXPECT_EQ(a->SelectTargetTurns, b->SelectTargetTurns);  // filed with no selection between
  ActorMgr::SetCurrentSelectTarget(a);
  ActorMgr::SetCurrentSelectTarget(b);
  EXPECT_EQ(b->SelectTargetTurns, a->SelectTargetTurns + 1);
  EXPECT_EQ(ActorMgr::CurrentSelectTurns, b->SelectTargetTurns + 1);
}

}  // namespace
