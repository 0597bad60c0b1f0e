// Generals and escorts: head names from the language file, bar colours by relation, the
// robbed flag, skill hand-over, visibility through the owner; and the changed-form proxy.
#include "actors/ChangePlayer.h"
#include "actors/EcsortObject.h"
#include "actors/LogicMessages.h"
#include "actors/Wujiang.h"
#include "framework/SystemDefine.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include "engine/ParticleSystem.h"
#include "tests/actors/world_tables.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Scoped.h"

using namespace actor_fixture;

namespace {

constexpr uint32_t kLocal = 10, kMate = 11, kStranger = 12;

// Makes players, generals and escorts through the registry on top of the world tables. The helpers
// use static_cast, which passes a null through, so a refused creation reaches the test as null.
class WorldActors : public WorldTables {
 protected:
  void TearDown() override {
    // The flag is shared by the whole run; resetting it here holds even when a test stops at a
    // failed ASSERT.
    SystemDefine::bHideMeshEffect = false;
    WorldTables::TearDown();
  }
  LocalPlayer* Local(uint32_t team = 7) {
    // The id must be set before the actor is made: the cast below counts on the registry making a
    // LocalPlayer for this id, where Other casts the same ePlayer kind to Player.
    ActorMgr::localPlayerId = kLocal;
    auto* lp = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, kLocal, 0, 0, 0, 0));
    lp->SetTeamIdValue(team);
    return lp;
  }
  Player* Other(uint32_t id, uint32_t team) {
    auto* p = static_cast<Player*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, id, 0, 0, 0, 0));
    p->SetTeamIdValue(team);
    return p;
  }
  Wujiang* General(uint32_t id, uint16_t row = 1) {
    return static_cast<Wujiang*>(ActorMgr::CreateActor(ActorType::eWujiang, 0, id, row, 0, 0, 0));
  }
  // The local player and a teammate on team 7, a stranger on team 8.
  void Teams() {
    Local(7);
    Other(kMate, 7);
    Other(kStranger, 8);
  }
  EcsortObject* Escort(uint32_t id, uint16_t row) {
    return static_cast<EcsortObject*>(ActorMgr::CreateActor(ActorType::eEscort, 0, id, row, 0, 0, 0));
  }
  // The colour is worked out afresh on each call, so a test may change owner, camp or mode first
  // and ask afterwards.
  static std::string Bar(CustomActor* a) {
    a->SetHpBarColor();
    return a->headTitleComp->hpBarSprite;
  }
  static std::string Bar(HpBarType t) { return "hpBar" + std::to_string(static_cast<int>(t)); }
};

TEST_F(WorldActors, GeneralHeadNameFromSignQualityAndName) {
  Wujiang* g = General(100);
  ASSERT_TRUE(g);
  // Both fields are rewritten for each case because one general serves them all. Sign 2 with
  // quality 1 gives "Marshal ", then "[Green]", then the name.
  struct Case {
    uint8_t sign, quality;
    const char* name;
  } cases[] = {
      {0, 0, "Iron Guard"},
      {1, 0, "Vanguard Iron Guard"},
      {0, 2, "[Blue]Iron Guard"},
      {2, 1, "Marshal [Green]Iron Guard"},
      {40, 0, "Iron Guard"},  // a sign without a text counts as empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Field 4 is the sign and field 1 the quality. For sign 2 the value sent is 0xFF02, and 2 is
    // what remains.
    g->UpdateWuJiangDesc(4, 0xFF00u | c.sign);  // only the low 8 bits count
    g->UpdateWuJiangDesc(1, c.quality);
    EXPECT_EQ(g->headTitleComp->nameText, c.name);
  }
  EXPECT_EQ(g->headTitleComp->nameColor, "FFD040");
  g->UpdateWuJiangDesc(99, 5);  // an unknown field changes nothing
  EXPECT_EQ(g->wujiangSign, 40);
}

// Text 21 is the pattern that joins sign, quality and name. When it is missing, asks for value 3
// or lacks a closing brace, the head shows the name alone, although sign and quality are set.
TEST_F(WorldActors, BrokenNameTextsGiveTheBareNameLoggedOnce) {
  struct Case {
    const char* what;
    std::string lang8;
  } cases[] = {
      {"text 21 missing", "nIndex:UInteger32,sString:String\n1,x\n"},
      {"placeholder beyond the values", "nIndex:UInteger32,sString:String\n21,{0}{3}\n"},
      {"malformed placeholder", "nIndex:UInteger32,sString:String\n21,{0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text is replaced before the general is made, and the general is removed at the end of
    // the pass so that id 200 is free for the next case.
    Replace("configs/lang/Lang8.csv", c.lang8);
    OvyraTest::LogCapture log;
    Wujiang* g = General(200);
    ASSERT_TRUE(g);
    g->SetWuJiangSign(1);
    g->SetWuJiangQuality(1);
    EXPECT_EQ(g->headTitleComp->nameText, "Iron Guard");
    ActorMgr::RemoveActor(200);
    // Once per text in the whole run: the first case reports, the repeats stay quiet.
    EXPECT_LE(log.Errors().size(), 1u);
  }
}

TEST_F(WorldActors, GeneralRowsSizesAndRefusals) {
  Wujiang* g = General(100);
  ASSERT_TRUE(g);
  EXPECT_FLOAT_EQ(g->GetOriBodyHeight(), 2.0f);
  EXPECT_FLOAT_EQ(g->GetBodyHeight(), 3.0f);  // Height 2 × Scale 1500
  EXPECT_FLOAT_EQ(g->TF->localScale().x, 1.5f);
  EXPECT_EQ(g->GetSkillEffectsId(), 7);
  EXPECT_FALSE(g->CanClick());
  EXPECT_FALSE(g->gameObject->GetComponent<MouseComponent>());
  // Row 3 names a monster beyond the table ids; 9 has no row.
  EXPECT_FALSE(General(101, 3));
  EXPECT_FALSE(General(102, 9));
  // A refused general not only comes back as null, it also leaves no entry behind under its id.
  EXPECT_FALSE(ActorMgr::GetActor(101));
  EXPECT_FALSE(ActorMgr::GetActor(102));
}

TEST_F(WorldActors, GeneralLoadsItsModelOnceItsOwnerShowsIt) {
  Other(kMate, 7);
  Wujiang* g = General(100);
  ASSERT_TRUE(g);
  EXPECT_EQ(loadsStarted[MonsterAb(7)], 0);  // held back until the owner decides
  g->SetOwnerGlobalId(kMate);
  EXPECT_EQ(loadsStarted[MonsterAb(7)], 1);
  // Finish delivers the load, and the model is looked at only after a frame has run.
  Finish(MonsterAb(7), kBody);
  Frame();
  ASSERT_TRUE(g->model);
  // Renderer objects go on the generals' layer.
  EXPECT_EQ(g->model->transform()->Find("body")->gameObject()->layer(), 12);
  // A hidden owner keeps a later general hidden and its model unloaded.
  Player* hiddenOwner = Other(20, 0);
  hiddenOwner->SetbInitVisible(false);
  Wujiang* h = General(101);
  h->SetOwnerGlobalId(20);
  EXPECT_FALSE(h->IsVisible());
  // nDirtyModelId remembers the model still owed, here 7; showing the general spends it and sets
  // it to 0.
  EXPECT_EQ(h->nDirtyModelId, 7);
  h->SetVisible(true);
  EXPECT_EQ(h->nDirtyModelId, 0);
  EXPECT_TRUE(h->IsVisible());
}

TEST_F(WorldActors, OnlyTheLocalPlayersGeneralHandsOverItsSkill) {
  LocalPlayer* lp = Local();
  Other(kMate, 7);
  Wujiang* other = General(100);
  // The owner is set before the fields arrive, because it decides where the skill goes. With a
  // teammate as owner even the general's own skillId and skillLevel stay 0.
  other->SetOwnerGlobalId(kMate);
  other->UpdateWuJiangDesc(2, 500);
  other->UpdateWuJiangDesc(3, 4);
  EXPECT_EQ(other->skillId, 0);
  EXPECT_EQ(other->skillLevel, 0);
  EXPECT_EQ(lp->SpecialSkillId, 0);

  Wujiang* mine = General(101, 2);
  mine->SetOwnerGlobalId(kLocal);
  mine->UpdateWuJiangDesc(2, 500);
  EXPECT_EQ(lp->SpecialSkillId, 500);
  // equipHeroId takes the config row of the general, 2, and not its global id 101.
  EXPECT_EQ(lp->equipHeroId, 2u);
  mine->UpdateWuJiangDesc(3, 4);
  EXPECT_EQ(lp->SpecialSkillLevel, 4);
  mine->UpdateWuJiangDesc(3, 4);  // the same level again does nothing
  EXPECT_EQ(lp->SpecialSkillLevel, 4);
}

TEST_F(WorldActors, GeneralBarColours) {
  Teams();
  // The general's own camp decides first: PvpB is red even for the local player's general, PvpA
  // green even for a stranger's. Then comes the owner, and camp mode turns a teammate's yellow
  // into purple.
  struct Case {
    const char* what;
    uint32_t owner;
    CampDefine camp;
    BattleMode mode;
    HpBarType bar;
  } cases[] = {
      {"PvpB before everything", kLocal, CampDefine::PvpB, BattleMode::eFreePK, HpBarType::eRed},
      {"PvpA before everything", kStranger, CampDefine::PvpA, BattleMode::eFreePK, HpBarType::eGreen},
      {"own general", kLocal, CampDefine::None, BattleMode::eFreePK, HpBarType::eGreen},
      {"teammate's general", kMate, CampDefine::None, BattleMode::eFreePK, HpBarType::eYellow},
      {"teammate's general in camp mode", kMate, CampDefine::None, BattleMode::eCamp, HpBarType::ePurple},
      {"stranger's general", kStranger, CampDefine::None, BattleMode::eFreePK, HpBarType::ePurple},
      {"ownerless general", 0, CampDefine::None, BattleMode::eFreePK, HpBarType::ePurple},
  };
  uint32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wujiang* g = General(id++);
    g->SetOwnerGlobalId(c.owner);
    g->SetCampId(c.camp);
    g->userBattleMode = c.mode;
    EXPECT_EQ(Bar(g), Bar(c.bar));
  }
}

TEST_F(WorldActors, HiddenMeshEffectsSwitchParticlesOff) {
  SystemDefine::bHideMeshEffect = true;
  const char* withFx = R"({"children": [{"name": "Bip01 Head", "components": [{"type": "ParticleSystem"}]},
                                         {"name": "trail", "components": [{"type": "ParticleSystem"}]}]})";
  Wujiang* g = General(100);
  // Owner 0 settles the question of visibility, so the load held back since creation can start and
  // Finish has something to deliver.
  g->SetOwnerGlobalId(0);
  Finish(MonsterAb(7), withFx);
  Frame();
  ASSERT_TRUE(g->model);
  // The particle objects still exist but are inactive: the search that skips inactive objects
  // finds none, the one that includes them finds both.
  EXPECT_TRUE(g->gameObject->GetComponentsInChildren<ParticleSystem>(false).empty());
  EXPECT_EQ(g->gameObject->GetComponentsInChildren<ParticleSystem>(true).size(), 2u);
  EXPECT_FALSE(g->descEffect);
}

TEST_F(WorldActors, GeneralDeathHidesTheTitleAndDissolves) {
  Wujiang* g = General(100);
  g->SetOwnerGlobalId(0);
  Finish(MonsterAb(7), kBody);
  Frame();
  g->Die(0, true);
  EXPECT_FALSE(g->headTitleComp->visible);
  EXPECT_FLOAT_EQ(g->dissolveDuration, 2.5f);
  EXPECT_EQ(g->dissolve, 0);
  g->OnReviviscent();
  EXPECT_TRUE(g->headTitleComp->visible);
}

TEST_F(WorldActors, GeneralStarTable) {
  WujiangDataProvider* p = DataManager::wujiangDataProvider;
  // Rows are found by general and star together, and the lookup gives null until the table has
  // been loaded on demand.
  EXPECT_FALSE(p->FindWujiangStarData(1, 1));  // not read at start-up
  p->loadSceneWujiangStarData();
  ASSERT_TRUE(p->FindWujiangStarData(1, 2));
  EXPECT_EQ(p->FindWujiangStarData(1, 2)->nDescEffectId, 106u);
  EXPECT_EQ(p->FindWujiangStarData(2, 1)->sDescEffectBone, "effect1");
  EXPECT_FALSE(p->FindWujiangStarData(2, 2));
  std::filesystem::remove(dir / "data" / "configs" / "wujiangclient" / "wj_star.csv");
  // The cached copy has to go as well as the file, or the second load could still succeed from the
  // cache.
  DataManager::RemoveCsvCache("configs/wujiangclient/wj_star.csv");
  OvyraTest::LogCapture log;
  try {
    p->loadSceneWujiangStarData();
    ADD_FAILURE() << "no exception";
  } catch (const OvyraEngine::Exception& e) {
    EXPECT_STREQ(e.what(), "load wj_star.csv exception");
  }
}

TEST_F(WorldActors, CollectionRowsKeepTheirDefaults) {
  DataManager::collectionDataProvider->Load();
  const CollectionInfo* herb = DataManager::collectionDataProvider->GetConfigInfo(1);
  ASSERT_TRUE(herb);
  EXPECT_EQ(herb->sName, "Herb Patch");
  EXPECT_EQ(DataManager::collectionDataProvider->GetConfigInfo(2)->nShowName, CollectionInfo::VisibleType::eCollectShow);
  EXPECT_EQ(DataManager::collectionDataProvider->GetConfigInfo(2)->nShowTaskId, 105);
  // A table without the height and scale columns keeps 2.2 and 1000.
  Replace("configs/collection/collection.csv", "nId:Integer32,sName:String\n7,Ore\n");
  // Load replaces the rows instead of adding to them, which is why row 1 is gone at the end. The
  // herb pointer belongs to the old rows and is not read from here on.
  DataManager::collectionDataProvider->Load();
  const CollectionInfo* ore = DataManager::collectionDataProvider->GetConfigInfo(7);
  ASSERT_TRUE(ore);
  EXPECT_FLOAT_EQ(ore->nHeight, 2.2f);
  EXPECT_EQ(ore->nScale, 1000);
  EXPECT_FALSE(DataManager::collectionDataProvider->GetConfigInfo(1));
}

TEST_F(WorldActors, EscortHeadNamesAndLevels) {
  EcsortObject* bare = Escort(100, 4);
  EcsortObject* levelled = Escort(101, 5);
  ASSERT_TRUE(bare && levelled);
  // Row 4 shows the plain name while row 5 gets its level, 30, added. The suffix belongs to the
  // title only: actorName stays "Silver Caravan".
  EXPECT_EQ(bare->headTitleComp->nameText, "Supply Cart");
  EXPECT_EQ(levelled->headTitleComp->nameText, "Silver Caravan Lv.30");
  EXPECT_EQ(levelled->level, 30);
  EXPECT_EQ(levelled->actorName, "Silver Caravan");
  EXPECT_FLOAT_EQ(levelled->GetOriBodyHeight(), 1.6f);  // Scale 0 counts as 1000
  EXPECT_FLOAT_EQ(levelled->TF->localScale().x, 1.0f);
  EXPECT_FALSE(Escort(102, 99));
}

TEST_F(WorldActors, RobbedFlagShowsTheIconOnlyOnChangeAndBlocksAttacks) {
  LocalPlayer* lp = Local();
  EcsortObject* e = Escort(100, 5);
  EXPECT_TRUE(lp->CanAttack(e, false));
  e->UpdateEscortDesc(1, 0x101);  // low 8 bits: 1
  EXPECT_TRUE(e->IsBeRobbery());
  EXPECT_TRUE(e->headTitleComp->otherImageVisible);
  EXPECT_EQ(e->headTitleComp->otherImagePath, "icons/other/beRobbery.png");
  EXPECT_FALSE(lp->CanAttack(e, false));
  EXPECT_FALSE(lp->CanAttack(e, true));
  // The same flag again leaves the title alone.
  e->headTitleComp->otherImagePath = "untouched";
  // If the title were refreshed here, the icon path would overwrite the marker text set above.
  e->SetEscortBeRobbery(1);
  EXPECT_EQ(e->headTitleComp->otherImagePath, "untouched");
  e->SetEscortBeRobbery(0);
  EXPECT_FALSE(e->headTitleComp->otherImageVisible);
  EXPECT_TRUE(lp->CanAttack(e, false));
  e->UpdateEscortDesc(2, 1);  // not the robbed field
  EXPECT_FALSE(e->IsBeRobbery());
}

TEST_F(WorldActors, EscortBarColours) {
  Teams();
  // An escort is judged as its owner: in camp mode the owner's camp decides, not the team.
  ActorMgr::localPlayer->SetCampId(CampDefine::PvpA);
  // In camp mode the bar follows these relations: an enemy camp is red, while friend and peace are
  // both green. In free PK ownership and team decide, so the teammate's escort is yellow.
  Relation(CampDefine::PvpA, CampDefine::None, CampInfo::Peace);
  Relation(CampDefine::PvpA, CampDefine::PvpA, CampInfo::Friend);
  Relation(CampDefine::PvpA, CampDefine::PvpB, CampInfo::Enemy);
  struct Case {
    const char* what;
    uint32_t owner;
    CampDefine ownerCamp;
    BattleMode mode;
    HpBarType bar;
  } cases[] = {
      {"own escort", kLocal, CampDefine::PvpA, BattleMode::eFreePK, HpBarType::eGreen},
      {"teammate's escort", kMate, CampDefine::None, BattleMode::eFreePK, HpBarType::eYellow},
      {"teammate's escort in camp mode, the other camp", kMate, CampDefine::PvpB, BattleMode::eCamp, HpBarType::eRed},
      {"teammate's escort in camp mode, the same camp", kMate, CampDefine::PvpA, BattleMode::eCamp, HpBarType::eGreen},
      {"teammate's escort in camp mode, no camp", kMate, CampDefine::None, BattleMode::eCamp, HpBarType::eGreen},
      {"stranger's escort", kStranger, CampDefine::None, BattleMode::eFreePK, HpBarType::eRed},
  };
  uint32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The camp goes on the owner and not on the escort, and it is set anew for each case because
    // the same player owns several of them. The local player keeps PvpA from above.
    if (c.owner != kLocal) ActorMgr::GetActor(c.owner)->SetCampId(c.ownerCamp);
    EcsortObject* e = Escort(id++, 5);
    e->SetOwnerGlobalId(c.owner);
    e->userBattleMode = c.mode;
    EXPECT_EQ(Bar(e), Bar(c.bar));
  }
  // Robbed: the local player may not attack it, so it is no longer red.
  EcsortObject* robbed = Escort(id, 5);
  robbed->SetOwnerGlobalId(kStranger);
  robbed->SetEscortBeRobbery(1);
  EXPECT_EQ(Bar(robbed), Bar(HpBarType::eGreen));
}

TEST_F(WorldActors, OnlyHitsFromTheLocalGroupRevealTheBar) {
  Local();
  CustomActor* stranger = Other(kStranger, 8);
  CustomActor* pet = Make(30);
  pet->SetOwnerGlobalId(kLocal);
  for (bool general : {false, true}) {
    SCOPED_TRACE(general ? "general" : "escort");
    // The value 2 in nShowName and nShowHpBar keeps both hidden until a hit that counts; the check
    // of the starting bits below makes sure of it.
    Replace("configs/monster/monster.csv",
            "Id:UInteger16,Name,Level:UInteger16,ModelId:UInteger16,Height:Float,Scale:Integer32,"
            "nShowName:Integer32,nShowHpBar:Integer32\n3,G,1,7,2,1000,2,2\n5,E,1,8,2,1000,2,2\n");
    CustomActor* a = general ? static_cast<CustomActor*>(General(general ? 200 : 201))
                             : static_cast<CustomActor*>(Escort(201, 5));
    ASSERT_TRUE(a);
    const uint32_t hidden = a->headTitleComp->showType;
    EXPECT_EQ(hidden & (HeadTitleController::kShowName | HeadTitleController::kShowHp), 0u);
    // Neither a stranger nor a hit without an attacker may change any bit, so the whole showType
    // is compared and not just name and bar.
    a->Struck(stranger, 5, false, false, DamageSource::eStruck);
    a->Struck(nullptr, 5, false, false, DamageSource::eStruck);
    EXPECT_EQ(a->headTitleComp->showType, hidden);
    a->Struck(pet, 5, false, false, DamageSource::eStruck);
    EXPECT_NE(a->headTitleComp->showType & HeadTitleController::kShowName, 0u);
    EXPECT_NE(a->headTitleComp->showType & HeadTitleController::kShowHp, 0u);
  }
}

TEST_F(WorldActors, ChangedFormProxyHandsOnlyRealModelsToALiveOwner) {
  Player* owner = Other(40, 0);
  Ref<ChangePlayer> proxy = MakeRef<ChangePlayer>();
  // The proxy is made directly, not through the registry, and carries the owner's id 40.
  // SetChangeOwner is what links the two.
  ASSERT_TRUE(proxy->Init(ActorType::eChangePlayer, 40, 0, 0));
  proxy->SetChangeOwner(owner);
  EXPECT_EQ(proxy->headTitleComp->showType & HeadTitleController::kShowName, 0u);
  EXPECT_EQ(proxy->getModelType(), CommonModelType::Monster);

  Ref<GameObject> placeholder = GameObject::Create("placeholder");
  // Model id 0 marks the placeholder, which is not passed to the owner; the next load, with id 7,
  // is.
  proxy->onModelLoaded(placeholder.Get(), 0);
  EXPECT_FALSE(owner->bChangeModel);
  EXPECT_NE(owner->model.Get(), placeholder.Get());

  Ref<GameObject> look = GameObject::Create("look");
  proxy->onModelLoaded(look.Get(), 7);
  EXPECT_TRUE(owner->bChangeModel);
  EXPECT_EQ(owner->model.Get(), look.Get());
  EXPECT_FALSE(proxy->model);  // the owner holds it now

  // destroyChange cuts the link, so a load that finishes afterwards finds no owner and leaves the
  // present look in place.
  proxy->destroyChange();
  EXPECT_FALSE(proxy->oOwner);
  Ref<GameObject> late = GameObject::Create("late");
  proxy->onModelLoaded(late.Get(), 8);
  EXPECT_EQ(owner->model.Get(), look.Get());

  // The changed look goes back under its monster model, never into the placeholder's pool.
  ActorMgr::LoadCommonModel(CommonModelType::Monster, 0, [](GameObject*) { return false; });
  const ActorMgr::ModelCache* placeholder0 = mgr->GetModelCache(MonsterAb(0));
  ASSERT_TRUE(placeholder0 && placeholder0->Frees);
  const auto freesBefore = placeholder0->Frees->Count();  // the proxy's own placeholder went there
  owner->destroyModel();
  EXPECT_FALSE(owner->bChangeModel);
  EXPECT_FALSE(owner->model);
  EXPECT_EQ(placeholder0->Frees->Count(), freesBefore);
  Frame();
  // The variable look still holds a reference, so Alive tells whether the engine object was
  // destroyed, not whether its memory was freed.
  EXPECT_FALSE(Alive(look));  // no cache entry of monster model 7 here: the copy is destroyed
}

}  // namespace

namespace {

// The raw description messages of generals (38) and escorts (43): id, value, type.
void SendTyped(uint8_t msg, uint32_t id, uint32_t value, uint8_t type) {
  Game::Network::ByteBuffer b;
  b.WriteUInt(id);
  b.WriteUInt(value);
  b.WriteByte(type);
  b.SetReadPosition(0);
  Ref<LogicManager> lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
  LogicMessages::HandlerOf(msg)(*lm, b);
}

TEST_F(WorldActors, RawDescriptionsReachGeneralsAndEscortsOnly) {
  Wujiang* g = General(100);
  EcsortObject* e = Escort(101, 1);
  ASSERT_TRUE(g && e);
  SendTyped(38, 100, 0x103, 1);  // quality, low 8 bits
  SendTyped(38, 100, 2, 4);
  EXPECT_EQ(g->wujiangQuality, 3);
  EXPECT_EQ(g->wujiangSign, 2);
  SendTyped(43, 101, 1, 1);
  EXPECT_TRUE(e->IsBeRobbery());
  // Each names the other kind: nothing changes.
  SendTyped(38, 101, 5, 1);
  // The values sent to the wrong kind, 5 and 0, differ from the current quality 3 and the robbed
  // flag, so one that was taken in would show.
  SendTyped(43, 100, 0, 1);
  EXPECT_TRUE(e->IsBeRobbery());
  EXPECT_EQ(g->wujiangQuality, 3);
}

}  // namespace

namespace {

// The registry's creation line names the kind it made.
TEST_F(WorldActors, TheCreationLogNamesTheKind) {
  OvyraTest::LogCapture log;
  ASSERT_TRUE(General(50));
  ASSERT_TRUE(Escort(51, 4));
  // The second argument picks the kind of scene object: 2 makes a DropObj and 3 a CollectionObj.
  ASSERT_TRUE(ActorMgr::CreateActor(ActorType::eSceneObj, 2, 52, 1, 2, 1, 0));
  ASSERT_TRUE(ActorMgr::CreateActor(ActorType::eSceneObj, 3, 53, 1, 0, 0, 1));
  std::vector<std::string> made;
  // The prefix "ActorMgr: made " is 15 characters long; the text from there up to " (" is kept, so
  // the line for the first general yields "Wujiang 50".
  for (const std::string& t : log.Texts())
    if (t.rfind("ActorMgr: made ", 0) == 0) made.push_back(t.substr(15, t.find(" (") - 15));
  EXPECT_EQ(made, (std::vector<std::string>{"Wujiang 50", "EcsortObject 51", "DropObj 52", "CollectionObj 53"}));
}

}  // namespace
