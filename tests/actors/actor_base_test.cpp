// The actor's construction, Init on a pooled object, modules, scale, removal after the
// update pass and refusals after destruction.
#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

// Registers a module of an id that Init already used.
class TwiceValued final : public Monster {
 public:
  bool Init(ActorType t, uint32_t g, uint16_t c, uint8_t k) override {
    CustomActor::Init(t, g, c, k);
    AddModule(MakeRef<ValueModule>());
    return true;
  }
};

// Marks itself during its own update and counts its updates.
class SelfRemoving final : public Monster {
 public:
  void OnUpdate(float t) override {
    ++updates;
    MarkDestroy();
    Monster::OnUpdate(t);
  }
  int updates = 0;
};

// Counts its updates and runs a step before its own update.
class CountingUpdates final : public Monster {
 public:
  void OnUpdate(float t) override {
    ++updates;
    if (step) step();
    Monster::OnUpdate(t);
  }
  int updates = 0;
  std::function<void()> step;
};

// Lets the registry go of itself during its own update, then goes on with the update (which
// reads the whole actor); notes its update and its end in a shared log.
class LeavingInItsUpdate final : public Monster {
 public:
  ~LeavingInItsUpdate() override {
    if (log) log->push_back("freed " + std::to_string(globalId()));
  }
  void OnUpdate(float t) override {
    log->push_back("update " + std::to_string(globalId()));
    if (leave) leave(this);
    Monster::OnUpdate(t);
    log->push_back("updated " + std::to_string(globalId()));
  }
  std::vector<std::string>* log = nullptr;
  std::function<void(CustomActor*)> leave;
};

using ActorBase = ActorFixture;

TEST_F(ActorBase, NewActorHasItsConstructionValues) {
  Ref<Monster> a = MakeRef<Monster>();
  EXPECT_EQ(a->modelId, -1);
  EXPECT_EQ(a->mountId, -1);
  EXPECT_EQ(a->modelNeedUnload, -1);
  EXPECT_EQ(a->Scale(), 1.0f);
  EXPECT_TRUE(a->bInitVisible());
  EXPECT_TRUE(a->BodyVisible());
  EXPECT_EQ(a->dissolve, -1.0f);
  EXPECT_EQ(a->dissolveDuration, 1.0f);
  EXPECT_FALSE(a->headTitleComp);
  EXPECT_TRUE(a->dictActorModule.empty());
  EXPECT_FALSE(a->resHelper);
  ASSERT_TRUE(Alive(a->gameObject));
  EXPECT_EQ(a->gameObject->name(), "CustomActor");
  EXPECT_EQ(a->TF->parent(), ActorMgr::Root()->transform());
  EXPECT_EQ(CustomActor::ActionName[8], "Attack{0}");
  EXPECT_EQ(a->GetActionName(CustomActor::ActionType::Born, 2), "Born2");
  EXPECT_EQ(CustomActor::IdleName[7], "CollectLoop");
}

TEST_F(ActorBase, InitTwiceOnAPooledObjectKeepsItsPartsAndOneClickComponent) {
  Ref<Monster> a = MakeRef<Monster>();
  ASSERT_TRUE(a->Init(ActorType::eMonster, 7, 1, 0));
  auto helper = a->resHelper;
  auto* lines = a->m_lineObjects.get();
  auto* timed = a->m_lineTimeLimitObjects.get();
  auto title = a->headTitleComp;
  ASSERT_TRUE(helper && lines && timed && title);
  EXPECT_EQ(title->showType, 3u);
  EXPECT_TRUE(title->visible);
  EXPECT_EQ(a->gameObject->tag(), "Actor");
  std::vector<int> ids;
  for (auto& [id, m] : a->dictActorModule) ids.push_back(static_cast<int>(id));
  EXPECT_EQ(ids, (std::vector<int>{3, 4, 5}));

  a->Reset();
  EXPECT_FALSE(a->headTitleComp);
  EXPECT_TRUE(a->dictActorModule.empty());
  ASSERT_TRUE(a->Init(ActorType::eMonster, 7, 1, 0));
  EXPECT_EQ(a->resHelper, helper);
  EXPECT_EQ(a->m_lineObjects.get(), lines);
  EXPECT_EQ(a->m_lineTimeLimitObjects.get(), timed);
  EXPECT_TRUE(a->headTitleComp);
  EXPECT_EQ(a->gameObject->GetComponents<MouseComponent>().size(), 1u);
  // Without a Reset in between the title in place is kept.
  auto kept = a->headTitleComp;
  a->dictActorModule.clear();
  ASSERT_TRUE(a->Init(ActorType::eMonster, 7, 1, 0));
  EXPECT_EQ(a->headTitleComp, kept);
  a->OnDestroy();
  EXPECT_FALSE(a->resHelper);
}

TEST_F(ActorBase, DuplicateModuleFailsCreationAndLeavesNothingUnderTheRoot) {
  Ref<TwiceValued> a = MakeRef<TwiceValued>();
  EXPECT_THROW(a->Init(ActorType::eMonster, 5, 1, 0), Exception);
  a->OnDestroy();
  a->DestroyGameObject();
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_FALSE(a->resHelper);
  EXPECT_FALSE(a->headTitleComp);
  Frame();
  EXPECT_EQ(ActorMgr::Root()->transform()->childCount(), 0);
}

TEST_F(ActorBase, ScaleInThousandthsRefreshesTheTitleOnlyOnChange) {
  Monster* a = Make(3);
  ASSERT_TRUE(a);
  int before = a->headTitleComp->refreshCount;
  a->SetScale(2500);
  EXPECT_EQ(a->TF->localScale(), Vector3(2.5f, 2.5f, 2.5f));
  EXPECT_EQ(a->headTitleComp->refreshCount, before + 1);
  a->SetScale(2500);
  EXPECT_EQ(a->headTitleComp->refreshCount, before + 1);
  EXPECT_EQ(a->Scale(), 2.5f);
}

TEST_F(ActorBase, ActorMarkedInItsUpdateIsUpdatedThenRemovedAfterThePass) {
  Ref<SelfRemoving> a = MakeRef<SelfRemoving>();
  ASSERT_TRUE(a->Init(ActorType::eMonster, 11, 1, 0));
  ActorMgr::AddActor(a.Get());
  Monster* other = Make(12);
  ActorMgr::UpdateActor(1);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(ActorMgr::GetActor(11), nullptr);
  EXPECT_EQ(ActorMgr::GetActor(12), other);
  EXPECT_TRUE(a->IsDestroyed() || !a->gameObject);
  // A second removal of the same id does nothing.
  EXPECT_FALSE(ActorMgr::RemoveActor(11));
}

TEST_F(ActorBase, AnUpdateThatChangesTheRegistrySkipsWhoLeftOrCameDuringThePass) {
  struct Case {
    const char* what;
    bool removeLast, fileAgain, addNew;
    int lastUpdates, newUpdates;  // in the first pass
  } cases[] = {
      {"nothing changes", false, false, false, 1, 0},
      {"the last one is removed", true, false, false, 0, 0},
      {"the last one's id is filed again", true, true, false, 0, 0},
      {"a new one comes", false, false, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ActorMgr::Clear();
    auto make = [](uint32_t id) {
      Ref<CountingUpdates> a = MakeRef<CountingUpdates>();
      EXPECT_TRUE(a->Init(ActorType::eMonster, id, 1, 0));
      ActorMgr::AddActor(a.Get());
      return a;
    };
    Ref<CountingUpdates> first = make(21), middle = make(22), last = make(23), again, added;
    first->step = [&] {
      if (c.removeLast) ActorMgr::RemoveActor(23, true);
      if (c.fileAgain) again = make(23);
      if (c.addNew) added = make(24);
    };
    ActorMgr::UpdateActor(1);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(middle->updates, 1);
    EXPECT_EQ(last->updates, c.lastUpdates);
    for (CountingUpdates* n : {again.Get(), added.Get()}) {
      if (n) {
        EXPECT_EQ(n->updates, c.newUpdates);
      }
    }
    // The next pass takes the registry as it is.
    first->step = nullptr;
    ActorMgr::UpdateActor(2);
    EXPECT_EQ(middle->updates, 2);
    EXPECT_EQ(last->updates, c.lastUpdates + (c.removeLast ? 0 : 1));
    for (CountingUpdates* n : {again.Get(), added.Get()}) {
      if (n) {
        EXPECT_EQ(n->updates, 1);
      }
    }
  }
}

// An actor the registry alone holds lives to the end of its own update whichever way the
// registry lets go of it there, and is freed then (or with the pass's removals when it also
// marked itself), before the next actor runs.
TEST_F(ActorBase, AnActorTheRegistryLetsGoOfInItsUpdateLivesToTheEndOfIt) {
  struct Case {
    const char* what;
    std::function<void(CustomActor*)> leave;
    std::vector<std::string> want;
  } cases[] = {
      {"removed by id", [](CustomActor* a) { ActorMgr::RemoveActor(a->globalId(), true); },
       {"update 31", "updated 31", "freed 31", "update 32", "updated 32"}},
      {"removed and marked",
       [](CustomActor* a) {
         ActorMgr::RemoveActor(a->globalId(), true);
         a->MarkDestroy();
       },
       {"update 31", "updated 31", "update 32", "updated 32", "freed 31"}},
      {"another filed under its id",
       [](CustomActor* a) {
         Ref<Monster> other = MakeRef<Monster>();
         EXPECT_TRUE(other->Init(ActorType::eMonster, a->globalId(), 1, 0));
         ActorMgr::AddActor(other.Get());
       },
       {"update 31", "updated 31", "freed 31", "update 32", "updated 32"}},
      {"the registry cleared", [](CustomActor*) { ActorMgr::Clear(); },
       {"update 31", "freed 32", "updated 31", "freed 31"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ActorMgr::Clear();
    std::vector<std::string> log;
    for (uint32_t id : {31u, 32u}) {
      Ref<LeavingInItsUpdate> a = MakeRef<LeavingInItsUpdate>();
      ASSERT_TRUE(a->Init(ActorType::eMonster, id, 1, 0));
      a->log = &log;
      if (id == 31) a->leave = c.leave;
      ActorMgr::AddActor(a.Get());
    }
    ActorMgr::UpdateActor(1);
    EXPECT_EQ(log, c.want);
    // The one left behind says nothing more once the test's log is gone.
    if (auto* rest = dynamic_cast<LeavingInItsUpdate*>(ActorMgr::GetActor(32))) rest->log = nullptr;
  }
}

TEST_F(ActorBase, DestroyedActorRefusesALateModel) {
  Monster* a = Make(4);
  Ref<Monster> keep(a);
  a->setModelId(5, false);
  ASSERT_TRUE(ActorMgr::RemoveActor(4));
  EXPECT_TRUE(a->IsDestroyed());
  Finish(MonsterAb(5), kBody);
  Finish(MonsterAb(0), kBody);
  Frame();
  EXPECT_FALSE(a->model);
  EXPECT_EQ(mgr->GetModelCache(MonsterAb(5))->RefCount, 0);
}

// A script may destroy an actor's object under it (Object.Destroy on its game object): the
// actor's own calls still meet its last transform, not freed memory (the sanitizer run shows
// the difference), and the actor is removed as usual.
TEST_F(ActorBase, AnActorWhoseObjectAScriptDestroyedStillAnswersItsPosition) {
  Monster* a = Make(7);
  a->SetPosition(Vector3(3, 0, 4));
  EngineObject::Destroy(a->gameObject.Get());
  Frame();
  EXPECT_FALSE(Alive(a->gameObject));
  EXPECT_EQ(a->GetPlanePositon(), Vector2(3, 4));
  a->SetPosition(Vector3(5, 0, 6));
  EXPECT_TRUE(ActorMgr::RemoveActor(7));
  Frame();
}

TEST_F(ActorBase, CreateActorMakesTheKindsAndNothingForOthers) {
  ActorMgr::localPlayerId = 100;
  GateDataProvider gates;  // a gate needs its row
  GateInfo gate;
  gate.nId = 1;
  gates.Add(gate);
  DataManager::gateDataProvider = &gates;
  struct Case {
    ActorType type;
    uint8_t sub;
    uint32_t id;
    bool made;
    int layer;
  };
  const Case cases[] = {
      {ActorType::ePlayer, 0, 100, true, 10}, {ActorType::ePlayer, 0, 101, true, 9},
      {ActorType::eMonster, 0, 102, true, 13}, {ActorType::eFunNpc, 0, 103, true, 11},
      {ActorType::eSceneObj, 1, 104, true, 9}, {ActorType::eSceneObj, 9, 105, false, 0},
      {ActorType::eViewActor, 0, 106, false, 0}, {ActorType::eLine, 0, 107, false, 0},
      {ActorType::eActorData, 0, 108, false, 0}, {ActorType::ePlot, 0, 109, false, 0},
      {ActorType::eChangePlayer, 0, 110, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CustomActor* a = ActorMgr::CreateActor(c.type, c.sub, c.id, 1, 0, 0, 0);
    EXPECT_EQ(a != nullptr, c.made);
    if (!a) continue;
    EXPECT_EQ(ActorMgr::GetActor(c.id), a);
    Ref<GameObject> probe = GameObject::Create("probe");
    a->setLayer(probe.Get());
    EXPECT_EQ(probe->layer(), c.layer);
  }
  EXPECT_TRUE(ActorMgr::localPlayer);
  EXPECT_TRUE(ActorMgr::localPlayer->UseLocalPlayerShow());
  EXPECT_EQ(ActorMgr::Count(), 4);  // the local player is held apart
  ActorMgr::Clear();
  DataManager::gateDataProvider = nullptr;
}

}  // namespace
