// Monsters from the sample monster table: flag bits, change-model rules, spawn points,
// head rules, appearance, clicks, hurt sound and the death notice; pets with their owners.
#include <lua.hpp>

#include "actors/Monster.h"
#include "actors/Pet.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "fx/SoundManager.h"
#include "tests/actors/world_scripts.h"
#include "tests/support/LogCapture.h"

using namespace actor_fixture;

namespace {

constexpr uint32_t kLocal = 10;

class Monsters : public WorldScripts {
 protected:
  void SetUp() override {
    // The base comes first because the script below runs in the Lua state L, which must exist by
    // then.
    WorldScripts::SetUp();
    const std::string file = (OvyraTest::SamplesDir() / "scripts" / "Game" / "SceneObjects.lua").string();
    // A failed luaL_dofile returns nonzero and leaves its message on top of the stack, where the
    // failure text reads it.
    ASSERT_EQ(luaL_dofile(L, file.c_str()), 0) << lua_tostring(L, -1);
  }
  void TearDown() override {
    // The event is static and a test adds a lambda that refers to its own locals, so it is cleared
    // before another test can make a monster die.
    Monster::OnMonDie.Clear();
    WorldScripts::TearDown();
  }
  // id is the actor's global id and row the id in the monster table. The result is null when the
  // table has no such row.
  Monster* Mon(uint32_t id, uint16_t row) {
    return static_cast<Monster*>(ActorMgr::CreateActor(ActorType::eMonster, 0, id, row, 0, 0, 0));
  }
  Pet* MakePet(uint32_t id, uint16_t row) {
    return static_cast<Pet*>(ActorMgr::CreateActor(ActorType::ePet, 0, id, row, 0, 0, 0));
  }
  LocalPlayer* Local() {
    // Other players are created with the same actor type, so the local id is set first for the
    // cast to LocalPlayer to hold.
    ActorMgr::localPlayerId = kLocal;
    return static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, kLocal, 0, 0, 0, 0));
  }
  // showType is a set of bits, so name and bar can be shown or hidden independently.
  static bool NameShown(CustomActor* a) { return a->headTitleComp->showType & HeadTitleController::kShowName; }
  static bool HpShown(CustomActor* a) { return a->headTitleComp->showType & HeadTitleController::kShowHp; }
  MonsterDataProvider& Table() { return *DataManager::monsterDataProvider; }
  // Finishes the model's load and lets the cache hand it out.
  void Load(int model) {
    Finish(MonsterAb(model), kBody);
    Frame();
  }
};

TEST_F(Monsters, FlagBitsComeFromTheFColumnsOnly) {
  struct Case {
    uint16_t id;
    bool boss, invincible, superBody;
  } cases[] = {
      {1, false, false, false},
      {2, true, false, false},   // F6
      {3, false, true, false},   // F7 without F8
      {4, false, false, true},   // F8 without F7
      {6, false, false, false},  // a "flag" column of 511 counts for nothing
  };
  // Each monster gets its own global id, since all of them exist at the same time.
  uint32_t gid = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Monster* m = Mon(gid++, c.id);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->IsBoss(), c.boss);
    EXPECT_EQ(m->IsInvicibility(), c.invincible);
    EXPECT_EQ(m->IsSuperBody(), c.superBody);
    // The icon starts as "x" so that the empty name expected for a boss proves the argument was
    // written.
    std::string icon = "x";
    EXPECT_EQ(m->GetHeadIconPath(icon), "UI/Textures/Battle");
    EXPECT_EQ(icon, c.boss ? "" : "hidden");
  }
  // Column Fn sets bit n: F0 gives 1 and F2 gives 4, so the flag is 5.
  EXPECT_EQ(Table().GetMonsterInfo(1)->flag, 0b101u);  // F0 and F2
}

TEST_F(Monsters, TablesHeightsSpawnsAndChangeRules) {
  MonsterDataProvider& t = Table();
  EXPECT_FLOAT_EQ(t.GetModelHeight(5), 1.8f);
  EXPECT_FLOAT_EQ(t.GetModelHeight(8), 1.6f);  // the first of two rows with model 8
  // No row has model 999, so 2.2 is the fallback height.
  EXPECT_FLOAT_EQ(t.GetModelHeight(999), 2.2f);
  EXPECT_EQ(t.GetChangeNewMonId(100, 3), 200);  // the first row of a key wins
  // 0 means no replacement: monster 100 changes for job 3 but stays itself for job 2.
  EXPECT_EQ(t.GetChangeNewMonId(100, 2), 0);
  EXPECT_EQ(t.GetChangeNewMonId(200, 3), 0);
  const auto* spawns = t.GetMonsterRespawnInfo(1);
  ASSERT_TRUE(spawns);
  ASSERT_EQ(spawns->size(), 3u);
  EXPECT_EQ((*spawns)[1].nMonsterId, 2);
  EXPECT_FLOAT_EQ((*spawns)[1].nPosZ, 18.25f);
  EXPECT_EQ((*spawns)[2].nIdType, MonsterSpawnInfo::IdType::eCollect);
  EXPECT_TRUE((*spawns)[2].bHideInMap);
  // A missing key gives null rather than an empty list, as does a missing monster id.
  EXPECT_EQ(t.GetMonsterRespawnInfo(9), nullptr);
  EXPECT_EQ(t.GetMonsterInfo(77), nullptr);
  OvyraTest::LogCapture log;
  // The table is already loaded, as the lookups above show, so this also covers loading it a
  // second time.
  t.Load();
  EXPECT_TRUE(log.Contains("MonsterDataProvider loaded"));
}

TEST_F(Monsters, ChangeModelByTheLocalJobKeepsTheTableId) {
  for (uint16_t job : {3, 2}) {
    SCOPED_TRACE(job);
    // The job is set before the monster is created, because the replacement row is chosen during
    // creation.
    LocalPlayer::nPlayerJob = job;
    Monster* m = Mon(job, 100);
    ASSERT_TRUE(m);
    // Only the appearance changes: name, level and model come from the replacement row for job 3,
    // while configId keeps the id the monster was created with.
    EXPECT_EQ(m->configId, 100);
    EXPECT_EQ(m->actorName, job == 3 ? "Bone Archer" : "Bone Soldier");
    EXPECT_EQ(m->modelId, job == 3 ? 15 : 14);
    EXPECT_EQ(m->headTitleComp->nameText, job == 3 ? "Bone Archer Lv.9" : "Bone Soldier Lv.8");
  }
  EXPECT_FALSE(Mon(50, 77));  // no row: refused
  // A refused creation leaves nothing registered under its id.
  EXPECT_FALSE(ActorMgr::GetActor(50));
}

TEST_F(Monsters, SizesFromTheRow) {
  Monster* m = Mon(1, 2);  // Height 2.4, Scale 1200
  ASSERT_TRUE(m);
  // Scale is in thousandths, so 1200 is 1.2. The original height ignores it, and the body height
  // is 2.4 * 1.2 = 2.88.
  EXPECT_FLOAT_EQ(m->GetOriBodyHeight(), 2.4f);
  EXPECT_FLOAT_EQ(m->GetBodyHeight(), 2.88f);
  EXPECT_FLOAT_EQ(m->GetBodyScale(), 1.2f);
  EXPECT_FLOAT_EQ(m->Scale(), 1.2f);
  EXPECT_EQ(m->GetSkillEffectsId(), 6);
  Monster* zero = Mon(2, 5);  // Scale 0
  // A Scale of 0 counts as full size instead of shrinking the body to nothing.
  EXPECT_FLOAT_EQ(zero->GetBodyScale(), 1.0f);
  Monster* tired = Mon(3, 10);
  EXPECT_TRUE(tired->IsJudgeTiredValue());
  EXPECT_EQ(tired->GetJudgeSpcTiredType(), 1);
  EXPECT_EQ(tired->GetJudgeSpcTiredValue(), 3);
  EXPECT_FALSE(m->IsJudgeTiredValue());
}

TEST_F(Monsters, SelectShowHeadAppearsOnlyWhileSelected) {
  Monster* m = Mon(1, 7);  // name and bar both eSelectShow
  ASSERT_TRUE(m);
  // With neither name nor bar to show, the whole title is hidden.
  EXPECT_FALSE(m->headTitleComp->visible);
  m->RefreshHeadOnSelectState(true);
  EXPECT_TRUE(m->headTitleComp->visible);
  EXPECT_TRUE(NameShown(m));
  EXPECT_TRUE(HpShown(m));
  m->RefreshHeadOnSelectState(false);
  EXPECT_FALSE(NameShown(m));
  EXPECT_FALSE(HpShown(m));
}

TEST_F(Monsters, CannotSelectHidesTheBarAndIgnoresClicksUnlessOfficialArrest) {
  Monster* guard = Mon(1, 3);
  Monster* arrest = Mon(2, 2);  // official-arrest type
  ASSERT_TRUE(guard && arrest);
  EXPECT_TRUE(HpShown(guard));
  // The guard loses its bar and ignores the click. The arrest monster below gets the same state,
  // yet its type still lets the click select it.
  guard->UpdateMonsterDesc(Monster::DescType::eMonsterState, MonsterState::eCantSelect);
  EXPECT_TRUE(guard->MonsterCantSelecteState());
  EXPECT_FALSE(HpShown(guard));
  guard->onMouseDown();
  EXPECT_NE(ActorMgr::SelectedTarget, 1u);
  arrest->UpdateMonsterDesc(Monster::DescType::eMonsterState, MonsterState::eCantSelect);
  arrest->onMouseDown();
  EXPECT_EQ(ActorMgr::SelectedTarget, 2u);
  // The new state replaces the old one, so bar and clicks come back: eCantAttack does not block
  // selection.
  guard->UpdateMonsterDesc(Monster::DescType::eMonsterState, MonsterState::eCantAttack);
  EXPECT_TRUE(HpShown(guard));
  guard->onMouseDown();
  EXPECT_EQ(ActorMgr::SelectedTarget, 1u);
}

TEST_F(Monsters, DescriptionTypesFourAndFiveChangeNothing) {
  Monster* m = Mon(1, 3);
  // The owner is set first so that a wrong write of 1 by one of the types below would show against
  // 44.
  m->UpdateMonsterDesc(Monster::DescType::eOwnerGlobalId, 44);
  EXPECT_EQ(m->ownGlobalId, 44u);
  for (uint8_t type : {4, 5, 9}) {
    m->UpdateMonsterDesc(static_cast<Monster::DescType>(type), 1);
    EXPECT_EQ(m->monsterState, 0u);
    EXPECT_EQ(m->ownGlobalId, 44u);
  }
}

TEST_F(Monsters, BornActionTakesFractionalSecondsInBothOrders) {
  for (bool modelFirst : {true, false}) {
    SCOPED_TRACE(modelFirst ? "model first" : "first show first");
    const uint32_t id = modelFirst ? 1 : 2;
    Monster* m = Mon(id, 2);  // born action 2, 1500 ms
    ASSERT_TRUE(m);
    if (modelFirst) Load(6);
    // The born action needs both the model and the first show, and whichever comes last starts it.
    // In the second order it must not have started before the load.
    m->SetFirstShow();
    if (!modelFirst) {
      EXPECT_NE(m->currentAction, CustomActor::ActionType::Born);
      Load(6);
    }
    EXPECT_EQ(m->currentAction, CustomActor::ActionType::Born);
    // 1500 ms must become 1.5 s; whole-number division would give 1.
    EXPECT_FLOAT_EQ(m->currentActionTime, 1.5f);
    EXPECT_TRUE(m->modelLoaded);
  }
}

TEST_F(Monsters, FirstShowEffectCopiesTheRowsEffectAndInitEndNamesTheObject) {
  Monster* plain = Mon(1, 3);
  plain->SetFirstShowEffect();
  // Row 3 has no born effect, so the id stays 0.
  EXPECT_EQ(plain->nBornEffectId, 0);
  Monster* m = Mon(2, 8);  // born effect 31
  m->SetFirstShowEffect();
  EXPECT_EQ(m->nBornEffectId, 31);
  m->InitEnd();
  // The object is named after the global id 2, not the table row 8.
  EXPECT_EQ(m->gameObject->name(), "2");
  m->Reset();
  EXPECT_EQ(m->nBornEffectId, 0);
}

TEST_F(Monsters, AttackShowRevealsOnALocalHitThatLeavesItAlive) {
  LocalPlayer* me = Local();
  Monster* m = Mon(1, 8);  // name and bar eAttackShow
  ASSERT_TRUE(m);
  m->battleModule->InitHp(100, 100);
  // The monster's 100 HP is not more than a hit of 100, so nothing is revealed. The hit of 10
  // leaves it alive and shows both name and bar.
  m->Struck(me, 100, false, false, DamageSource::eStruck);  // not above the damage
  EXPECT_FALSE(NameShown(m));
  m->Struck(me, 10, false, false, DamageSource::eStruck);
  EXPECT_TRUE(NameShown(m));
  EXPECT_TRUE(HpShown(m));
  EXPECT_FLOAT_EQ(m->highLight, 1.0f);
}

TEST_F(Monsters, DeathDissolvesAndTellsTheIdAndTheUiPoint) {
  // The main camera at the origin looking along +z; the UI camera orthographic at x = 100.
  Ref<GameObject> cam = GameObject::Create("Main");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  Ref<GameObject> ui = GameObject::Create("UICamera");
  ui->transform()->SetPosition(Vector3(100, 0, 0));
  ui->AddComponent<Camera>()->orthographic = true;
  Monster* m = Mon(1, 3);
  // The point lies on the main camera's axis and so falls in the middle of the screen. The middle
  // as seen by the UI camera is that camera's own position, x = 100 and y = 0.
  m->SetPosition(Vector3(0, 0, 10));
  std::vector<std::tuple<uint16_t, float, float>> seen;
  Monster::OnMonDie.Add([&](uint16_t id, float x, float y) { seen.emplace_back(id, x, y); });
  m->Die(0, true);
  ASSERT_EQ(seen.size(), 1u);
  // Listeners are told the table id 3, not the global id 1.
  EXPECT_EQ(std::get<0>(seen[0]), 3);
  EXPECT_NEAR(std::get<1>(seen[0]), 100.0f, 1e-3f);
  EXPECT_NEAR(std::get<2>(seen[0]), 0.0f, 1e-3f);
  EXPECT_GE(m->dissolve, 0.0f);
  EXPECT_FLOAT_EQ(m->dissolveDuration, 2.5f);
  EXPECT_FALSE(m->headTitleComp->visible);
  // Reviving brings back the title that death hid.
  m->OnReviviscent();
  EXPECT_TRUE(m->headTitleComp->visible);
}

TEST_F(Monsters, WuLinMasterTakesItsHpTimingFromTheScripts) {
  Monster* m = Mon(1, 9);
  ASSERT_TRUE(m && m->battleModule->hpTimeInfo);
  EXPECT_EQ(*m->battleModule->hpTimeInfo, (std::array<int32_t, 4>{600, 20, 5, 12000}));
  Monster* plain = Mon(2, 3);
  // Only row 9 takes its timing from the scripts. For this row the value stays empty, so it has to
  // be tested before it is dereferenced.
  EXPECT_FALSE(plain->battleModule->hpTimeInfo);
}

TEST_F(Monsters, HurtVoiceOnlyForTheLocalPlayersDirectHitsWhileAllowed) {
  // The manager is added before the monster is created, so that the monster's m_SoundMgr refers to
  // it.
  Ref<SoundManager> sound = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
  // The stub never delivers a clip. Plays are counted all the same, so the counts can be checked
  // without audio.
  sound->loadClip = [](const std::string&, bool, bool, const std::string&,
                       std::function<bool(Ref<AudioClip>)>) {};
  LocalPlayer* me = Local();
  CustomActor* other = ActorMgr::CreateActor(ActorType::ePlayer, 0, 11, 0, 0, 0, 0);
  Monster* m = Mon(1, 8);  // hurt voice 10001
  ASSERT_TRUE(m && other);
  ASSERT_EQ(m->m_SoundMgr, sound.Get());
  // 1000 HP against hits of 1 keeps the monster alive through the whole test.
  m->battleModule->InitHp(1000, 1000);
  struct Case {
    const char* what;
    CustomActor* sponsor;
    DamageSource ds;
    int sounds;
  } cases[] = {
      {"another player", other, DamageSource::eStruck, 0},
      {"the local player's debuff", me, DamageSource::eDebuff, 0},
      {"the local player's hit", me, DamageSource::eStruck, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count is never reset between cases, so each case compares the difference.
    const int before = sound->GetCurrentPlayCount();
    m->Struck(c.sponsor, 1, false, false, c.ds);
    EXPECT_EQ(sound->GetCurrentPlayCount() - before, c.sounds);
  }
  // "nMaxPlayHurtCount" (3) hurt sounds in a moment; the next waits.
  m->Struck(me, 1, false, false, DamageSource::eStruck);
  // Together with the direct hit in the table above this is the third hurt sound, which reaches
  // the limit; the hit after it adds none.
  m->Struck(me, 1, false, false, DamageSource::eStruck);
  EXPECT_FALSE(sound->GetCurrentPlayHurtState());
  const int before = sound->GetCurrentPlayCount();
  m->Struck(me, 1, false, false, DamageSource::eStruck);
  EXPECT_EQ(sound->GetCurrentPlayCount(), before);
  AppFacade::Instance()->RemoveManager(ManagerName::Sound);
}

// ----- pets -----

TEST_F(Monsters, PetBodyQualityAndOwnerTitle) {
  Pet* p = MakePet(5, 20);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->bInitVisible());
  EXPECT_EQ(p->petBodyId, 5);
  EXPECT_EQ(p->headTitleComp->nameText, "Fox Cub Lv.3");
  EXPECT_FALSE(p->CanClick());
  EXPECT_FALSE(p->gameObject->GetComponent<MouseComponent>());
  struct Case {
    uint32_t value;
    uint16_t body;
  } bodies[] = {{0x10006, 6}, {0, 6}, {6, 6}, {0x20007, 7}};
  // The cases build on each other. 0x10006 keeps its low 16 bits, 6; then 0 is ignored and 6 is
  // already the body, so neither reloads; 0x20007 gives 7.
  for (const Case& c : bodies) {
    SCOPED_TRACE(c.value);
    // Cleared each time so that a deferred model left by the case before is not mistaken for a new
    // one.
    p->nDirtyModelId = 0;
    p->UpdatePetDesc(Pet::DescType::eShowBodyId, c.value);
    EXPECT_EQ(p->petBodyId, c.body);
    // Hidden: a reload waits as the deferred model; no reload leaves none.
    EXPECT_EQ(p->nDirtyModelId, c.value == 0 || c.value == 6 ? 0 : c.body);
  }
  // The owner is not known yet: the level title stays.
  p->UpdatePetDesc(Pet::DescType::eOwnerGlobalId, 77);
  EXPECT_EQ(p->headTitleComp->nameText, "Fox Cub Lv.3");
  CustomActor* owner = ActorMgr::CreateActor(ActorType::ePlayer, 0, 77, 0, 0, 0, 0);
  // Neither creating nor naming the owner refreshes the pet's title; that waits for a description
  // update that changes something.
  owner->actorName = "Mei";
  p->UpdatePetDesc(Pet::DescType::eQuaValue, 0);  // same quality: no refresh
  EXPECT_EQ(p->headTitleComp->nameText, "Fox Cub Lv.3");
  // The low 16 bits give quality 2, a real change, so the title is rebuilt and now finds the
  // owner.
  p->UpdatePetDesc(Pet::DescType::eQuaValue, 0x10002);
  EXPECT_EQ(p->petQuaValue, 2);
  EXPECT_EQ(p->headTitleComp->nameText, "Mei's Fox Cub");
  p->UpdatePetDesc(Pet::DescType::eSkillEffect, 0x101);
  // Only the low 8 bits are kept here: 0x101 becomes 1.
  EXPECT_EQ(p->petSkillEffect, 1);
  EXPECT_FALSE(MakePet(6, 77));
}

TEST_F(Monsters, ShowingAPetLoadsItsDeferredModel) {
  Pet* p = MakePet(5, 21);
  ASSERT_TRUE(p);
  // A pet starts hidden, so its model id is only noted and no load is pending until it is shown.
  EXPECT_EQ(p->nDirtyModelId, 21);
  EXPECT_TRUE(pending.empty());
  // Showing the pet starts the noted load exactly once and clears the note.
  p->SetVisible(true);
  EXPECT_EQ(p->nDirtyModelId, 0);
  EXPECT_EQ(loadsStarted[MonsterAb(21)], 1);
  EXPECT_FLOAT_EQ(p->GetBodyHeight(), 0.3f);  // 0.6 at half scale
  EXPECT_FLOAT_EQ(p->TF->localScale().x, 0.5f);
}

}  // namespace
