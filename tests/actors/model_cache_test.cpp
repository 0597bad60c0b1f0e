// The shared model cache: shared loads, reuse of given-back instances, the idle unload, the
// forced sweep, the ready queue's budget and failed loads.
#include "tests/actors/actor_fixture.h"

#include <algorithm>

#include "actors/ActorShowTables.h"
#include "engine/core/Clock.h"
#include "tests/support/Scoped.h"

using namespace actor_fixture;

namespace {

using ModelCacheTest = ActorFixture;

TEST_F(ModelCacheTest, TwoRequestsShareOneLoadAndAreBothServed) {
  int served = 0;
  // The callback's answer decides who has the copy: true keeps it and its reference, false gives
  // the reference up. A null object is answered with false and not counted.
  auto keep = [&](GameObject* g) { return g && ++served; };
  mgr->LoadCommonModel("ab", "m", keep);
  mgr->LoadCommonModel("ab", "m", keep);
  EXPECT_EQ(loadsStarted["ab"], 1);
  // References are taken when the request is made, before the load ends. The count is still 2 once
  // both copies are kept, so a waiting request's reference simply passes to its copy.
  EXPECT_EQ(mgr->GetModelCache("ab")->RefCount, 2);
  Finish("ab", kPlain);
  // After a successful load the waiting callbacks are served by this pass over the ready queue.
  mgr->UpdateReadyModel();
  EXPECT_EQ(served, 2);
  EXPECT_EQ(mgr->GetModelCache("ab")->RefCount, 2);
  // The loaded original stays inactive in the cache; the callbacks are given copies of it.
  EXPECT_FALSE(mgr->GetModelCache("ab")->Object->activeSelf());
}

TEST_F(ModelCacheTest, GivenBackInstanceIsReusedThenSweptAfterItsKeepTime) {
  Ref<GameObject> got;
  mgr->LoadCommonModel("ab", "m", [&](GameObject* g) { return got = Ref<GameObject>(g), true; });
  Finish("ab", kPlain);
  mgr->UpdateReadyModel();
  ASSERT_TRUE(got);
  // A second handle is needed because the next request overwrites got.
  Ref<GameObject> first = got;
  mgr->ReleaseCommonModel("ab", "m", got.Get());
  EXPECT_FALSE(first->activeSelf());
  // No load or ready pass follows this request: a free instance is handed over inside the call and
  // switched on again.
  mgr->LoadCommonModel("ab", "m", [&](GameObject* g) { return got = Ref<GameObject>(g), true; });
  EXPECT_EQ(got, first);  // at once, not copied
  EXPECT_TRUE(first->activeSelf());
  mgr->ReleaseCommonModel("ab", "m", got.Get());
  // The arguments are the current time in seconds and whether to force the sweep. At 60 the free
  // instance is still within its keep time, at 200 it is past it.
  mgr->CheckUnusedCommonModel(60, false);
  EXPECT_EQ(mgr->GetModelCache("ab")->Frees->Count(), 1);
  mgr->CheckUnusedCommonModel(200, false);
  EXPECT_EQ(mgr->GetModelCache("ab")->Frees->Count(), 0);
  Frame();
  // The handle in first does not keep the object alive: the Ref still exists, yet the object is
  // gone.
  EXPECT_FALSE(Alive(first));
}

TEST_F(ModelCacheTest, IdleEntryUnloadsAfterSixtySecondsUnlessAskedAgain) {
  mgr->LoadCommonModel("ab", "m", [](GameObject*) { return false; });
  Finish("ab", kPlain);
  mgr->UpdateReadyModel();
  ASSERT_EQ(mgr->GetModelCache("ab")->RefCount, 0);
  // The first sweep that finds the entry idle only sets a deadline, 1 + 60 = 61; a later sweep
  // does the unloading.
  mgr->CheckUnusedCommonModel(1, false);
  EXPECT_EQ(mgr->GetModelCache("ab")->unloadTime, 61.0f);
  mgr->CheckUnusedCommonModel(30, false);
  // This request still waits when the sweep at 31 runs, since no ready pass has come between, so
  // the entry counts as used and its deadline goes back to 0.
  mgr->LoadCommonModel("ab", "m", [](GameObject*) { return false; });
  mgr->CheckUnusedCommonModel(31, false);
  EXPECT_EQ(mgr->GetModelCache("ab")->unloadTime, 0.0f);
  mgr->UpdateReadyModel();
  // Idle again, the entry gets a fresh deadline of 32 + 60 = 92. It therefore survives 91, where
  // the old deadline of 61 would have unloaded it, and goes at 92.1.
  mgr->CheckUnusedCommonModel(32, false);
  mgr->CheckUnusedCommonModel(91, false);
  EXPECT_TRUE(mgr->GetModelCache("ab"));
  mgr->CheckUnusedCommonModel(92.1f, false);
  EXPECT_FALSE(mgr->GetModelCache("ab"));
}

TEST_F(ModelCacheTest, ForcedSweepUnloadsEveryIdleEntryAtOnce) {
  Ref<GameObject> got;
  // Each bundle ends up with no references but one free instance, and no earlier sweep has set a
  // deadline, so only the force flag can unload it at once.
  for (const char* ab : {"a", "b"}) {
    mgr->LoadCommonModel(ab, "m", [&](GameObject* g) { return got = Ref<GameObject>(g), true; });
    Finish(ab, kPlain);
    mgr->UpdateReadyModel();
    mgr->ReleaseCommonModel(ab, "m", got.Get());
  }
  // This load is never finished; the waiting request alone protects the entry, even from a forced
  // sweep.
  mgr->LoadCommonModel("busy", "m", [](GameObject*) { return true; });
  mgr->CheckUnusedCommonModel(1, true);
  EXPECT_FALSE(mgr->GetModelCache("a"));
  EXPECT_FALSE(mgr->GetModelCache("b"));
  EXPECT_TRUE(mgr->GetModelCache("busy"));
}

TEST_F(ModelCacheTest, SpentBudgetStillServesOneCallbackOfEachOtherBundle) {
  // Time moves only through AdvanceMs, so the budget is spent by the callbacks alone and not by
  // the machine's speed.
  ManualClock clock;
  ScopedClock scoped(clock);
  ActorMgr::nMaxReadyModelTick = 5;
  std::map<std::string, int> served;
  // The callbacks run after this loop variable is gone, so they capture ab by value.
  for (const char* ab : {"a", "b", "c"})
    for (int i = 0; i < 3; ++i)
      mgr->LoadCommonModel(ab, "m", [&, ab](GameObject*) {
        ++served[ab];
        clock.AdvanceMs(6);  // each copy costs more than the whole budget
        return true;
      });
  for (const char* ab : {"a", "b", "c"}) Finish(ab, kPlain);
  mgr->UpdateReadyModel();
  // The first copy takes 6 ms of a 5 ms budget, yet the other two bundles still get one each, so a
  // bundle with many waits cannot hold up the rest.
  EXPECT_EQ(served, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 1}}));
  mgr->UpdateReadyModel();
  mgr->UpdateReadyModel();
  // Three waits per bundle at one a pass are used up after three passes, which also empties the
  // queue.
  EXPECT_EQ(served, (std::map<std::string, int>{{"a", 3}, {"b", 3}, {"c", 3}}));
  EXPECT_TRUE(mgr->_listReadyModel.empty());
}

TEST_F(ModelCacheTest, ReleaseWithoutEntryDestroysAndFailedLoadEndsEveryWait) {
  Ref<GameObject> stray = GameObject::Create("stray");
  // There is no entry whose free list could take the instance, so it is destroyed instead.
  mgr->ReleaseCommonModel("none", "m", stray.Get());
  Frame();
  EXPECT_FALSE(Alive(stray));

  std::vector<bool> answers;
  for (int i = 0; i < 2; ++i) mgr->LoadCommonModel("bad", "m", [&](GameObject* g) { return answers.push_back(g), false; });
  Finish("bad", nullptr);
  // Failed waits are answered while the load ends, without a ready pass, and each callback gets
  // null. The pointer is stored as a bool, hence false.
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_FALSE(mgr->GetModelCache("bad"));
  // The error is logged once for the load, not once for each waiting request.
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("cacheCommonModel objs =null") != std::string::npos; }),
            1);
  mgr->LoadCommonModel("bad", "m", [](GameObject*) { return true; });
  EXPECT_EQ(loadsStarted["bad"], 2);  // the next request loads again
}

TEST_F(ModelCacheTest, ThrowingCallbackLosesItsCopyAndTheOthersAreServed) {
  // Both callbacks in one pass, however slow the throw is on a loaded machine.
  OvyraTest::ScopedValue budget(ActorMgr::nMaxReadyModelTick, 60000);
  int served = 0;
  mgr->LoadCommonModel("ab", "m", [&](GameObject*) { return ++served, true; });
  // The return type is spelled out because a lambda that only throws would be deduced as returning
  // void.
  mgr->LoadCommonModel("ab", "m", [](GameObject*) -> bool { throw std::runtime_error("boom"); });
  Finish("ab", kPlain);
  EXPECT_NO_THROW(mgr->UpdateReadyModel());
  EXPECT_EQ(served, 1);
  // The throwing callback's reference is given up as if it had answered false; only the kept copy
  // counts.
  EXPECT_EQ(mgr->GetModelCache("ab")->RefCount, 1);
}

TEST_F(ModelCacheTest, LocationsByKind) {
  std::string asset;
  // The id is padded to five digits, 42 becoming 00042, and the bare asset name is returned
  // through the last argument.
  EXPECT_EQ(ActorMgr::GetCommonModelAssetLocation(CommonModelType::NPC, 42, asset),
            "Props/Prefabs/Character/Monster/00042.prefab");
  EXPECT_EQ(asset, "00042");
  EXPECT_EQ(ActorMgr::GetCommonModelAssetLocation(CommonModelType::Other, 7, asset),
            "Props/Prefabs/Character/Other/00007.prefab");
  EXPECT_EQ(ActorMgr::GetCommonModelAssetLocation(CommonModelType::Treasure, 7, asset),
            "Props/Prefabs/Character/YiBao/00007.prefab");
  // FlyBack has no location and gives an empty path, while Body and a value outside the handled
  // kinds throw, so callers have two kinds of refusal to handle.
  EXPECT_EQ(ActorMgr::GetCommonModelAssetLocation(CommonModelType::FlyBack, 7, asset), "");
  EXPECT_THROW(ActorMgr::GetCommonModelAssetLocation(CommonModelType::Body, 7, asset), Exception);
  EXPECT_THROW(ActorMgr::GetCommonModelAssetLocation(static_cast<CommonModelType>(16), 7, asset), Exception);
  std::string icon;
  EXPECT_EQ(ActorMgr::GetCommonHeadIconPath(CommonModelType::Monster, 3, icon), "icons/HeadIcon/Monster/00003.png");
  EXPECT_THROW(ActorMgr::GetCommonHeadIconPath(CommonModelType::Ride, 3, icon), Exception);
}

}  // namespace

namespace {

TEST_F(ModelCacheTest, PortraitReleasePutsMaterialsBackAndGivesTheModelOrItsPartsBack) {
  // Loads a bundle and returns one kept instance. The ready pass runs before the return, so the
  // callback may write to the local variable.
  auto take = [&](const std::string& ab) {
    Ref<GameObject> got;
    mgr->LoadCommonModel(ab, "m", [&](GameObject* g) { return got = Ref<GameObject>(g), true; });
    Finish(ab, R"({"children": [{"name": "body", "components": [{"type": "MeshRenderer",
        "fields": {"material": {"shader": "Legacy/Diffuse"}}}]}]})");
    mgr->UpdateReadyModel();
    return got;
  };
  const std::string monster = MonsterAb(7);
  Ref<GameObject> single = take(monster);
  Ref<GameObject> head = take("part/head"), arm = take("part/arm");
  // A composed look: the root is a plain object that is not from the cache, and its parts come
  // from two bundles.
  Ref<GameObject> look = GameObject::Create("look");
  head->transform()->SetParent(look->transform(), false);
  arm->transform()->SetParent(look->transform(), false);

  // The portrait view swapped the single model's material and scaled it under its stage.
  Ref<GameObject> stage = GameObject::Create("stage");
  single->transform()->SetParent(stage->transform(), false);
  single->transform()->SetLocalScale(Vector3(3, 3, 3));
  Ref<Renderer> r(single->GetComponentsInChildren<Renderer>()[0]);
  Ref<Material> original(r->sharedMaterial());
  r->SetSharedMaterial(MakeRef<Material>().Get());

  ActorMgr::ModelDestoryCache one;
  // No bundle name is stored here; type and model_id have to lead back to the bundle of monster 7.
  one.model = single;
  one.type = static_cast<int32_t>(CommonModelType::Monster);
  one.model_id = 7;
  one.renderers.emplace(std::vector<Ref<Renderer>>{r});
  one.old_materials = {original};
  ActorMgr::ModelDestoryCache parts;
  parts.model = look;
  parts.show_id_body = 3;
  parts.show_id_weapon = 1;
  // dataInfo holds the addresses of these rows, so they must live until the update has run.
  ActorShowData headRow, armRow;
  headRow.AssetBundle = "part/head";
  armRow.AssetBundle = "part/arm";
  // The two lists go together by position: the bundle named in each row tells which cache entry
  // takes back the object at the same index.
  parts.showObj = {head, arm};
  parts.dataInfo = {&headRow, &armRow};
  ActorMgr::ModelDestoryCache gone;  // its model went with its scene: only forgotten
  gone.model = GameObject::Create("gone");
  EngineObject::DestroyImmediate(gone.model.Get());
  mgr->CacheDestoryModel(one);
  mgr->CacheDestoryModel(parts);
  mgr->CacheDestoryModel(gone);

  mgr->UpdateDestoryModel();
  EXPECT_TRUE(mgr->_listDestoryModel.empty());
  EXPECT_EQ(r->sharedMaterial(), original.Get());
  EXPECT_EQ(single->transform()->localScale(), Vector3(1, 1, 1));
  for (const std::string& ab : {monster, std::string("part/head"), std::string("part/arm")}) {
    // Each bundle had one kept instance, so its count falls from 1 to 0 and that instance becomes
    // free.
    EXPECT_EQ(mgr->GetModelCache(ab)->RefCount, 0) << ab;
    EXPECT_EQ(mgr->GetModelCache(ab)->Frees->Count(), 1) << ab;
  }
  // The part has been moved out from under the look's root, so it no longer depends on that
  // object.
  EXPECT_EQ(head->transform()->parent(), ActorMgr::ModelCacheRoot()->transform());
}

}  // namespace
