// The registry's creation and removal side: classes by kind, side tables, re-announcement,
// pooling, removal and Clear, order of announcement, events, overrides and shadows.
#include "tests/actors/actor_fixture.h"

#include <lua.hpp>
#include <memory>

#include "actors/BestCacheFilters.h"
#include "actors/GateObj.h"
#include "actors/SensorComponent.h"
#include "framework/GlobalDataProvider.h"
#include "framework/Util.h"
#include "script_bridge/KorvalithState.h"
#include "engine/Time.h"

using namespace actor_fixture;

namespace {

// Drives ActorMgr's static registry through creation, removal and clearing, and checks what is
// filed, found, pooled or torn down afterwards. SetUp points DataManager at tables owned by the
// fixture and puts a Lua state behind Util::scriptState, because creation reads config rows and a
// show object asks a script. All of that is global state, so TearDown empties the registry first
// and then takes the pointers out again. Tests that look at an actor after its removal hold it in
// a Ref, so that IsDestroyed can still be asked once the registry has let go.
class RegistryCreate : public ActorFixture {
 protected:
  // The rows added here fix which table ids a test may use: gates 1 and 2, monsters 1 to 9,
  // bonfire 1 and roast 1. A test that wants a refusal picks an id outside them, such as gate 99.
  void SetUp() override {
    ActorFixture::SetUp();
    GateInfo g;
    g.nId = 1;
    gates.Add(g);
    g.nId = 2;
    gates.Add(g);
    DataManager::gateDataProvider = &gates;
    MonsterInfo boss;
    boss.Id = 9;
    // The flag is a set of bits, so the kind is a shifted bit and not the enum value itself.
    boss.flag = 1u << MonsterInfo::eBoss;
    monsters.AddMonsterInfo(boss);
    // Stops before 9, the boss row, so that no monster id is added twice.
    for (uint16_t id = 1; id < 9; ++id) {
      MonsterInfo plain;
      plain.Id = id;
      plain.ModelId = 0;
      plain.bNotShowLevel = true;
      monsters.AddMonsterInfo(plain);
    }
    DataManager::monsterDataProvider = &monsters;
    // Bonfires and roasts read their rows; a show object asks the scripts for its monster.
    BonfireInfo fire;
    fire.nId = 1;
    bonfires.configInfos.Set(1, fire);
    FamilyRoastInfo roast;
    roast.nId = 1;
    roasts.configInfos.Set(1, roast);
    DataManager::bonFireDataProvider = &bonfires;
    DataManager::familyRoastDataProvider = &roasts;
    host = MakeRef<Korvalith::KorvalithState>();
    // Kept for TearDown. The lambda below captures this fixture, so leaving it installed would let
    // later code call into a destroyed object.
    savedScripts = Util::scriptState;
    Util::scriptState = [this] { return host.Get(); };
    // The answer 1 is one of the plain monster rows above. luaL_dostring gives 0 on success.
    ASSERT_EQ(luaL_dostring(host->L(), "function GetSceneShowName() return 1 end"), 0);
    ZeroActorGlobals();
  }
  // The order matters: actors go while their tables and scripts still exist, then the pointers to
  // the fixture's members, then the Lua state. The accessor is put back before Dispose, so nobody
  // reaches the disposed state through it.
  void TearDown() override {
    ActorMgr::ResetAll();
    DataManager::gateDataProvider = nullptr;
    DataManager::monsterDataProvider = nullptr;
    DataManager::bonFireDataProvider = nullptr;
    DataManager::familyRoastDataProvider = nullptr;
    Util::scriptState = savedScripts;
    host->Dispose();
    // UsePools writes its switches into this provider, and dropping it keeps them from the next
    // test.
    DataManager::globalDataProvider.reset();
    ActorFixture::TearDown();
  }
  // Puts the arguments the tests vary first and defaults the rest: table row 1, sub kind 0, extra
  // value 0. A null result means the creation was refused.
  static CustomActor* Create(ActorType t, uint32_t id, uint16_t cfg = 1, uint8_t sub = 0, uint16_t ex = 0) {
    return ActorMgr::CreateActor(t, sub, id, cfg, 0, 0, ex);
  }
  // The switches are written before Init so that they are in place when it runs. Call this before
  // creating the monsters that are to be pooled.
  void UsePools() {
    GlobalInfo on;
    on.BooleanValue = true;
    DataManager::globalDataProvider->dicGlobalInfo["bUseMonPool"] = on;
    DataManager::globalDataProvider->dicGlobalInfo["bUseDropPool"] = on;
    ActorMgr::Init();
  }
  GateDataProvider gates;
  MonsterDataProvider monsters;
  BonFireDataProvider bonfires;
  FamilyRoastDataProvider roasts;
  Ref<Korvalith::KorvalithState> host;
  decltype(Util::scriptState) savedScripts;
};

// Gives the class check as a plain function, so that a table of cases can hold it as a function
// pointer. Derived classes pass too, and null gives false.
template <class T>
bool Is(CustomActor* a) {
  return dynamic_cast<T*>(a) != nullptr;
}

TEST_F(RegistryCreate, EveryKindMakesItsClassAndOthersMakeNothing) {
  // Both player cases ask for ePlayer. Matching this id is what makes the first a LocalPlayer, so
  // it is set before anything is created.
  ActorMgr::localPlayerId = 1;
  struct Case {
    ActorType type;
    uint8_t sub;
    bool (*cls)(CustomActor*);
  };
  // Ids are handed out by position, starting at 1, so the monster gets 4 and the wedding object
  // 14. Inserting a case in the middle shifts the ids that the checks after the loop use.
  const Case made[] = {
      {ActorType::ePlayer, 0, Is<LocalPlayer>},  // the local id
      {ActorType::ePlayer, 0, Is<Player>},
      {ActorType::eFunNpc, 0, Is<NPC>},
      {ActorType::eMonster, 0, Is<Monster>},
      {ActorType::ePet, 0, Is<Pet>},
      {ActorType::eSceneObj, 1, Is<GateObj>},
      {ActorType::eSceneObj, 4, Is<BonFire>},
      {ActorType::eSceneObj, 5, Is<FamilyRoast>},
      {ActorType::eSceneObj, 6, Is<FishObj>},
      {ActorType::eSceneObj, 7, Is<SceneShowObj>},
      {ActorType::eTotom, 0, Is<Totem>},
      {ActorType::eTaskNpc, 0, Is<TaskNpc>},
      {ActorType::eArenaRobot, 0, Is<ArenaRobot>},
      {ActorType::eActorWeddingObj, 0, Is<PlayerWeddingObj>},
      {ActorType::eActorOffLinePlayer, 0, Is<OffLinePlayer>},
  };
  uint32_t id = 1;
  for (const Case& c : made) {
    SCOPED_TRACE(id);
    CustomActor* a = Create(c.type, id, 1, c.sub, 42);
    ASSERT_TRUE(a);
    EXPECT_TRUE(c.cls(a));
    EXPECT_EQ(ActorMgr::GetActor(id), a);
    ++id;
  }
  EXPECT_EQ(ActorMgr::localPlayer.Get(), ActorMgr::GetActor(1));
  EXPECT_FALSE(ActorMgr::_dictActors.count(1));  // the local player is held apart
  // These two lookups go by table id, not actor id: NPC 3 and gate 6 were both made from row 1.
  EXPECT_TRUE(ActorMgr::GetNpc(1));
  EXPECT_TRUE(ActorMgr::GetGate(1));
  // The extra argument, 42, arrives as the wedding object's JobConfigId.
  EXPECT_EQ(ActorMgr::GetActor<PlayerWeddingObj>(14)->JobConfigId, 42);
  EXPECT_EQ(ActorMgr::GetActor<Monster>(4), ActorMgr::GetMonster(1));
  // The typed lookup gives null when the id belongs to an actor of another class, here a monster.
  EXPECT_FALSE(ActorMgr::GetActor<Player>(4));
  EXPECT_EQ(ActorMgr::GetAllPlayer().size(), 1u);  // robots and offline players are kinds of their own

  const int before = ActorMgr::Count();
  // Scene sub kinds 0 and 8 lie just outside the 1 to 7 used above.
  const std::pair<ActorType, uint8_t> nothing[] = {
      {ActorType::eViewActor, 0}, {ActorType::eLine, 0},     {ActorType::eActorData, 0}, {ActorType::ePlot, 0},
      {ActorType::eChangePlayer, 0}, {ActorType::eInValid, 0}, {static_cast<ActorType>(20), 0},
      {ActorType::eSceneObj, 0},  {ActorType::eSceneObj, 8},
  };
  // One id serves for all the cases, since none of them may be filed under it.
  for (auto [t, sub] : nothing) EXPECT_FALSE(Create(t, 500, 1, sub)) << static_cast<int>(t) << "/" << int(sub);
  EXPECT_EQ(ActorMgr::Count(), before);
}

TEST_F(RegistryCreate, RefusedInitFilesNothingAndTakesTheSceneObjectDown) {
  // Counts the children of the registry's root, because a leftover scene object would show here
  // even when no lookup finds its actor.
  size_t before = ActorMgr::Root()->transform()->children().size();
  EXPECT_FALSE(Create(ActorType::eSceneObj, 7, 99, 1));  // a gate without its row
  EXPECT_FALSE(ActorMgr::GetActor(7));
  EXPECT_FALSE(ActorMgr::GetGate(99));
  // Gives the destruction of the scene object a frame to take effect before the children are
  // counted again.
  Frame();
  EXPECT_EQ(ActorMgr::Root()->transform()->children().size(), before);
  EXPECT_FALSE(errors.empty());
}

TEST_F(RegistryCreate, ReAnnouncedIdRemovesTheFirstActorWithItsSceneObject) {
  // The Ref keeps the first actor's memory in use, so the second cannot get the same address and
  // blur the comparison below.
  Ref<CustomActor> first(Create(ActorType::eMonster, 5));
  Ref<GameObject> firstGo = first->gameObject;
  CustomActor* second = Create(ActorType::eMonster, 5);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first.Get());
  EXPECT_EQ(ActorMgr::GetActor(5), second);
  // One and not two: the new actor takes over the entry of the old one.
  EXPECT_EQ(ActorMgr::Count(), 1);
  Frame();
  EXPECT_FALSE(Alive(firstGo));
}

TEST_F(RegistryCreate, ReAnnouncedLocalPlayerReplacesTheEarlierOne) {
  ActorMgr::localPlayerId = 3;
  Ref<CustomActor> first(Create(ActorType::ePlayer, 3));
  Ref<GameObject> firstGo = first->gameObject;
  CustomActor* second = Create(ActorType::ePlayer, 3);
  EXPECT_EQ(ActorMgr::localPlayer.Get(), second);
  EXPECT_NE(second, first.Get());
  EXPECT_TRUE(first->IsDestroyed()) << errors.size();
  Frame();
  EXPECT_FALSE(Alive(firstGo));
  // Count leaves the local player out, so it is zero although a player exists.
  EXPECT_EQ(ActorMgr::Count(), 0);
}

TEST_F(RegistryCreate, SecondNpcOrGateOfOneTableIdTakesTheSideTableAndKeepsIt) {
  // The gates share table row 2 and the NPCs row 3, under four different actor ids, so a lookup by
  // table id has to choose between two.
  CustomActor* g1 = Create(ActorType::eSceneObj, 10, 2, 1);
  CustomActor* g2 = Create(ActorType::eSceneObj, 11, 2, 1);
  CustomActor* n1 = Create(ActorType::eFunNpc, 12, 3);
  CustomActor* n2 = Create(ActorType::eFunNpc, 13, 3);
  EXPECT_EQ(ActorMgr::GetGate(2), g2);
  EXPECT_EQ(ActorMgr::GetNpc(3), n2);
  // Removing the displaced actor must leave the side table alone, since the entry now belongs to
  // the second. Erasing by table id without comparing the actor would lose g2 and n2 here.
  ActorMgr::RemoveActor(10);
  ActorMgr::RemoveActor(12);
  EXPECT_EQ(ActorMgr::GetGate(2), g2);
  EXPECT_EQ(ActorMgr::GetNpc(3), n2);
  ActorMgr::RemoveActor(11);
  ActorMgr::RemoveActor(13);
  EXPECT_FALSE(ActorMgr::GetGate(2));
  EXPECT_FALSE(ActorMgr::GetNpc(3));
  (void)g1;
  (void)n1;
  // A task NPC is no function NPC.
  Create(ActorType::eTaskNpc, 14, 3);
  EXPECT_FALSE(ActorMgr::GetNpc(3));
}

TEST_F(RegistryCreate, WalksAndSearchesGoInOrderOfAnnouncement) {
  // The ids are out of numeric order, so a walk sorted by id would give 10, 30, 50 and fail.
  for (uint32_t id : {50u, 10u, 30u}) Create(ActorType::eMonster, id, 4);
  EXPECT_EQ(ActorMgr::GetMonster(4)->globalId(), 50u);
  std::vector<uint32_t> seen;
  // The comma expression records the id and then returns false, which lets the walk go on; true
  // would end it.
  ActorMgr::ForEachActor([&](CustomActor* a) { return seen.push_back(a->globalId()), false; },
                         ActorMgr::CheckOption::eAll);
  EXPECT_EQ(seen, (std::vector<uint32_t>{50, 10, 30}));
  ActorMgr::RemoveActor(50);
  EXPECT_EQ(ActorMgr::GetMonster(4)->globalId(), 10u);
  seen.clear();
  // With 50 gone the walk starts at 10, and the answer true ends it there, before 30.
  ActorMgr::ForEachActorExceptLocal([&](CustomActor* a) { return seen.push_back(a->globalId()), a->globalId() == 10; });
  EXPECT_EQ(seen, (std::vector<uint32_t>{10}));
}

// A boss is made from the pool like any monster, but never goes back to it.
TEST_F(RegistryCreate, PooledMonstersComeBackForTheirTableIdFirstBossesNeverGoBack) {
  UsePools();
  ASSERT_TRUE(ActorMgr::monsterPool);
  Ref<CustomActor> a(Create(ActorType::eMonster, 1, 4));
  Ref<CustomActor> b(Create(ActorType::eMonster, 2, 5));
  Ref<CustomActor> d(Create(ActorType::eMonster, 4, 7));
  Ref<CustomActor> boss(Create(ActorType::eMonster, 3, 9));
  // The order of return matters for the picks below: a with row 4 goes in first, then b with 5,
  // then d with 7. The boss comes last and leaves the count at three.
  for (uint32_t id : {1u, 2u, 4u, 3u}) ActorMgr::RemoveActor(id);
  EXPECT_EQ(ActorMgr::monsterPool->Count(), 3);  // the boss was destroyed
  EXPECT_TRUE(boss->IsDestroyed());
  EXPECT_FALSE(a->IsVisible());
  // Row 5 is asked for, so b is taken although a has waited longer.
  EXPECT_EQ(Create(ActorType::eMonster, 20, 5), b.Get());
  // Another table id takes what is left, re-initialised and shown.
  CustomActor* c = Create(ActorType::eMonster, 21, 6);
  // Neither a (row 4) nor d (row 7) matches row 6, and the one put back last is taken.
  EXPECT_EQ(c, d.Get());
  EXPECT_EQ(c->configId, 6);
  EXPECT_EQ(c->globalId(), 21u);
  EXPECT_TRUE(c->IsVisible());
  auto* again = dynamic_cast<Monster*>(Create(ActorType::eMonster, 22, 9));
  ASSERT_TRUE(again);
  // Only a is left. It was a plain monster of row 4 and now becomes the boss of row 9.
  EXPECT_EQ(again, a.Get());
  EXPECT_TRUE(again->IsBoss());
  EXPECT_TRUE(again->IsVisible());
  EXPECT_EQ(ActorMgr::monsterPool->Count(), 0);
  // What counts is the row the monster has at its removal: as a boss it is destroyed, even though
  // it came out of the pool.
  ActorMgr::RemoveActor(22);
  EXPECT_EQ(ActorMgr::monsterPool->Count(), 0);
  EXPECT_TRUE(again->IsDestroyed());
}

TEST_F(RegistryCreate, BestCacheFiltersMatchTheSearchedTableId) {
  // Neither object is created through the registry, so the test destroys their game objects itself
  // at the end.
  Ref<Monster> wolf = MakeRef<Monster>();
  wolf->configId = 5;
  Ref<DropObj> coin = MakeRef<DropObj>();
  coin->configId = 5;
  // Both objects have table id 5, so 5 must match and 6 must not. The monster filter takes the id
  // in its constructor, the drop filter in a field.
  for (uint16_t id : {5, 6}) {
    MonBestCacheFilter mon(id);
    DropBestCacheFilter drop;
    drop.searchingId = id;
    EXPECT_EQ(mon.matchBest(wolf.Get()), id == 5);
    EXPECT_EQ(drop.matchBest(coin.Get()), id == 5);
  }
  wolf->DestroyGameObject();
  coin->DestroyGameObject();
}

TEST_F(RegistryCreate, PooledMonsterIsFreedAfterItsKeepTimeOrByTheMemoryHook) {
  UsePools();
  Ref<CustomActor> a(Create(ActorType::eMonster, 1, 4));
  Ref<CustomActor> b(Create(ActorType::eMonster, 2, 4));
  ActorMgr::RemoveActor(1);
  float put = Time::time();
  // Runs until 100 seconds have passed since the removal, when the monster must still be kept. The
  // limit on frames ends the loop even if the clock does not advance enough.
  for (int i = 0; i < 1000 && Time::time() - put < 100; ++i) Frame();
  EXPECT_EQ(ActorMgr::monsterPool->Count(), 1) << Time::time() << " " << put;
  for (int i = 0; i < 2000 && ActorMgr::monsterPool->Count() > 0; ++i) Frame();
  EXPECT_EQ(ActorMgr::monsterPool->Count(), 0);
  // The pool may not empty before 120 seconds; the frame that frees the monster can come somewhat
  // later.
  EXPECT_GE(Time::time() - put, 120.0f);
  EXPECT_TRUE(a->IsDestroyed());

  // The second monster is put back just now, so an empty pool further down is the hook's doing and
  // not the keep time's.
  ActorMgr::RemoveActor(2);
  bool swept = false;
  mgr->LoadCommonModel("ab", "m", [](GameObject*) { return false; });
  Finish("ab", kPlain);
  mgr->UpdateReadyModel();
  // The entry has to be there first, or finding none after the hook would prove nothing.
  ASSERT_TRUE(mgr->GetModelCache("ab"));
  ActorMgr::ClearMemoryProc();
  swept = mgr->GetModelCache("ab") == nullptr;
  EXPECT_EQ(ActorMgr::monsterPool->Count(), 0);
  EXPECT_TRUE(b->IsDestroyed());
  EXPECT_TRUE(swept);
}

TEST_F(RegistryCreate, RemovalClearsTheSelectionAndAnUnknownIdAnswersFalse) {
  CustomActor* a = Create(ActorType::eMonster, 5);
  ActorMgr::SetCurrentSelectTarget(a);
  ASSERT_EQ(ActorMgr::SelectedTarget, 5u);
  EXPECT_TRUE(ActorMgr::RemoveActor(5));
  EXPECT_EQ(ActorMgr::SelectedTarget, 0u);
  EXPECT_FALSE(ActorMgr::RemoveActor(5));
  ActorMgr::SelectedTarget = 77;  // selected while it was never filed
  EXPECT_FALSE(ActorMgr::RemoveActor(77));
  // The answer was false, yet the selection is cleared: that step does not depend on the actor
  // being found.
  EXPECT_EQ(ActorMgr::SelectedTarget, 0u);
}

TEST_F(RegistryCreate, ClearKeepsTheLocalPlayerOverridesAndEvents) {
  ActorMgr::localPlayerId = 1;
  Create(ActorType::ePlayer, 1);
  Ref<CustomActor> m(Create(ActorType::eMonster, 2));
  // No actor has id 3. The override is held by id alone, so Clear has no actor to lose it with.
  ActorMgr::SetVisibleGlobalId(3, false);
  int fired = 0;
  ActorMgr::AddActorEvent(2, 7, [&](CustomActor*) { ++fired; });
  ActorMgr::Clear();
  EXPECT_TRUE(ActorMgr::localPlayer);
  EXPECT_EQ(ActorMgr::localPlayerId, 1u);
  EXPECT_EQ(ActorMgr::Count(), 0);
  EXPECT_TRUE(m->IsDestroyed());
  EXPECT_FALSE(ActorMgr::GetVisibleInfo(3));
  // Actor 2 is destroyed and no longer filed, but m still holds it, and its handler survived
  // Clear, so it runs once.
  ActorMgr::FireActorEvent(m.Get(), 7);
  EXPECT_EQ(fired, 1);
}

TEST_F(RegistryCreate, OverrideBeforeTheAnnouncementStartsTheActorHiddenUntilLifted) {
  ActorMgr::SetVisibleGlobalId(8, false);
  CustomActor* a = Create(ActorType::eMonster, 8);
  // Ends the initialisation by hand, without running a frame, before visibility is read.
  a->FrameInitEnd();
  EXPECT_FALSE(a->IsVisible());
  // Disconnecting lifts the override, so id 8 counts as visible again.
  ActorMgr::OnDisconnect();
  EXPECT_TRUE(ActorMgr::GetVisibleInfo(8));
  CustomActor* b = Create(ActorType::eMonster, 9);
  b->FrameInitEnd();
  EXPECT_TRUE(b->IsVisible());
}

TEST_F(RegistryCreate, EventKeysOfTheLargestIdsDoNotOverflow) {
  // The key is the id times 1000 plus the event: 4294967295 * 1000 + 999 = 4294967295999. That
  // does not fit in 32 bits, so the multiplication has to be done in 64.
  EXPECT_EQ(ActorMgr::ActorEventKey(4294967295u, 999), 4294967295999ull);
  EXPECT_NE(ActorMgr::ActorEventKey(1, 0), ActorMgr::ActorEventKey(0, 1000 - 1000 + 1));
  int fired = 0;
  size_t id = ActorMgr::AddActorEvent(4294967295u, 999, [&](CustomActor*) { ++fired; });
  ActorMgr::AddActorEvent(4294967295u, 998, [&](CustomActor*) { fired += 10; });
  EXPECT_TRUE(ActorMgr::actorEvents.count(4294967295999ull));
  // Taking away the last handler drops the key itself, while the neighbouring event 998 of the
  // same actor stays.
  ActorMgr::RemoveActorEvent(4294967295u, 999, id);
  EXPECT_FALSE(ActorMgr::actorEvents.count(4294967295999ull));
  EXPECT_TRUE(ActorMgr::actorEvents.count(4294967295998ull));
  // Neither adding nor removing a handler may call one.
  EXPECT_EQ(fired, 0);
}

TEST_F(RegistryCreate, ScriptsReachedFromASensorWalkMayCreateAndRemoveActors) {
  // The owner is an actor like the others and the mask is eAll, so the sensor reports it too, as
  // the leading 1 in the list below.
  CustomActor* owner = Create(ActorType::eMonster, 1);
  for (uint32_t id = 2; id <= 6; ++id) Create(ActorType::eMonster, id);
  auto sensor = owner->gameObject->AddComponent<SensorComponent>();
  sensor->SetSensorInfo(owner, 5);
  sensor->SetCheckOption(ActorMgr::CheckOption::eAll);
  // Leaves the checks to the two explicit calls below, so each round's entries can be counted.
  sensor->SetManualUpdate();
  std::vector<uint32_t> entered;
  sensor->OnActorEnter = [&](CustomActor* a) {
    entered.push_back(a->globalId());
    if (a->globalId() == 2) {
      ActorMgr::RemoveActor(4);                // not yet visited
      ActorMgr::RemoveActor(2);                // the one being told
      Create(ActorType::eMonster, 100);        // made during the walk
      Create(ActorType::eMonster, 3);          // re-announced during the walk
    }
  };
  sensor->ManaulUpdate();
  // Actor 4 was removed before its turn. The old 3 was replaced, and its successor and 100 are
  // new, so neither is visited in this round.
  EXPECT_EQ(entered, (std::vector<uint32_t>{1, 2, 5, 6}));
  EXPECT_FALSE(ActorMgr::GetActor(4));
  EXPECT_TRUE(ActorMgr::GetActor(100));
  sensor->ManaulUpdate();  // the new ones are seen by the next check
  // Four from the first round plus the new 3 and 100. Those already inside do not enter a second
  // time.
  EXPECT_EQ(entered.size(), 6u);
}

// An actor whose tear-down reaches its own removal again (its scripts do) is torn down once.
class SelfRemoving final : public Monster {
 public:
  // The nested call runs while the outer removal still waits for this answer; asked counts how
  // often the question is put.
  bool BeforeDestroy() override {
    ++asked;
    return ActorMgr::RemoveActor(globalId());  // would ask again for ever
  }
  // Enters RemoveActor again from the later stage. The base tear-down comes after it, so the actor
  // is still whole when its id is read.
  void OnDestroy() override {
    ++destroyed;
    again = ActorMgr::RemoveActor(globalId());
    Monster::OnDestroy();
  }
  int destroyed = 0;
  int asked = 0;
  // The answer of the removal nested in OnDestroy. It starts false, so true shows that the call
  // was reached and answered.
  bool again = false;
};

TEST_F(RegistryCreate, ARemovalReachedFromTheActorsOwnTearDownDoesNothingMore) {
  // Made by hand, because CreateActor chooses the class itself. Init gives it id 40 and row 1, and
  // AddActor files it.
  Ref<SelfRemoving> a = MakeRef<SelfRemoving>();
  ASSERT_TRUE(a->Init(ActorType::eMonster, 40, 1, 0));
  ActorMgr::AddActor(a.Get());
  EXPECT_TRUE(ActorMgr::RemoveActor(40));
  EXPECT_EQ(a->asked, 1);
  EXPECT_EQ(a->destroyed, 1);
  // While the removal is under way a nested one answers true. Once it has finished, the id is
  // unknown and the answer is false.
  EXPECT_TRUE(a->again);
  EXPECT_FALSE(ActorMgr::GetActor(40));
  EXPECT_FALSE(ActorMgr::RemoveActor(40));
}

TEST_F(RegistryCreate, StaticShadowFollowsTheSwitchOnModelsAndMounts) {
  Ref<GameObject> model = Template::Parse("m", kBody)->Instantiate(nullptr);
  ActorMgr::ShowStaticShadow(false);
  // The model belongs to no actor, so the test applies the switch to it directly after each
  // change.
  ActorMgr::ApplyShadow(model.Get());
  GameObject* shadow = model->transform()->Find("shadow")->gameObject();
  EXPECT_FALSE(shadow->activeSelf());
  ActorMgr::ShowStaticShadow(true);
  ActorMgr::ApplyShadow(model.Get());
  EXPECT_TRUE(shadow->activeSelf());
}

}  // namespace
