// Body, placeholder, mount and fly-back models through the shared model cache.
#include <cmath>

#include "tests/actors/actor_fixture.h"
#include "tests/support/Scoped.h"

using namespace actor_fixture;

namespace {

using ActorModel = ActorFixture;

// An unforced repeat of the same id takes no second reference. A forced one takes another instance
// from the cache, with no further load to finish, and gives the old one back, so RefCount stays 1.
TEST_F(ActorModel, SameBodyIdSendsOneRequestAndAForcedOneReplacesTheInstance) {
  Monster* a = Make(1);
  a->setModelId(5, false);
  a->setModelId(5, false);
  EXPECT_EQ(mgr->GetModelCache(MonsterAb(5))->RefCount, 1);
  Finish(MonsterAb(5), kBody);
  Finish(MonsterAb(0), kPlain);
  Frame();
  ASSERT_TRUE(a->model);
  EXPECT_EQ(a->modelNeedUnload, 5);
  // Holding a reference keeps the old instance alive, so the comparison below is between two live
  // objects.
  Ref<GameObject> first = a->model;
  a->setModelId(5, true);
  Frame();
  EXPECT_NE(a->model, first);
  // The old instance went back to the cache as a free one.
  EXPECT_EQ(mgr->GetModelCache(MonsterAb(5))->Frees->Count(), 1);
  EXPECT_EQ(mgr->GetModelCache(MonsterAb(5))->RefCount, 1);
}

// Both loads are under way when id 6 replaces id 5. The arrival of 5 no longer matches the wanted
// id, so its reference is dropped to 0 and the actor waits for 6.
TEST_F(ActorModel, ANewerBodyIdRefusesTheOlderArrival) {
  Monster* a = Make(1);
  a->setModelId(5, false);
  a->setModelId(6, false);
  Finish(MonsterAb(5), kBody);
  Frame();
  EXPECT_FALSE(a->model && a->modelNeedUnload == 5);
  EXPECT_EQ(mgr->GetModelCache(MonsterAb(5))->RefCount, 0);
  Finish(MonsterAb(6), kBody);
  Frame();
  ASSERT_TRUE(a->model);
  EXPECT_EQ(a->modelNeedUnload, 6);
}

TEST_F(ActorModel, PlaceholderShowsWhileLoadingAndGoesBackAsMonsterZero) {
  Monster* a = Make(1);
  a->setModelId(5, false);
  Finish(MonsterAb(0), kPlain);
  Frame();
  ASSERT_TRUE(a->model);
  // The placeholder is marked with -1 instead of a monster id, yet its reference is counted under
  // monster 0, where it must be returned.
  EXPECT_EQ(a->modelNeedUnload, -1);
  EXPECT_EQ(mgr->GetModelCache(MonsterAb(0))->RefCount, 1);
  Finish(MonsterAb(5), kBody);
  Frame();
  EXPECT_EQ(a->modelNeedUnload, 5);
  EXPECT_EQ(mgr->GetModelCache(MonsterAb(0))->RefCount, 0);
  EXPECT_EQ(mgr->GetModelCache(MonsterAb(0))->Frees->Count(), 1);
  // The placeholder template has only a child "x", so both nodes must have been looked up again on
  // the arriving body.
  EXPECT_EQ(a->FollowTransform()->gameObject()->name(), "followPos");
  EXPECT_EQ(a->modelShadow->name(), "shadow");
}

// An actor hidden at init keeps the wanted id in nDirtyModelId and leaves modelId at -1, so not
// even the placeholder is requested.
TEST_F(ActorModel, HiddenAtInitOnlyRecordsTheId) {
  Monster* a = Make(1);
  a->SetbInitVisible(false);
  a->setModelId(9, false);
  EXPECT_EQ(a->nDirtyModelId, 9);
  EXPECT_EQ(a->modelId, -1);
  EXPECT_TRUE(pending.empty());
}

// A repeated id starts one load. A mount without a "ride" child is dropped on arrival, which
// leaves mountNeedUnload at -1.
TEST_F(ActorModel, MountNeedsARideNodeAndIdZeroReleasesIt) {
  Monster* a = Make(1);
  a->SetMountId(7);
  a->SetMountId(7);
  EXPECT_EQ(loadsStarted[RideAb(7)], 1);
  Finish(RideAb(7), kPlain);  // no "ride" child
  Frame();
  EXPECT_FALSE(a->mountModel);
  EXPECT_EQ(a->mountNeedUnload, -1);

  a->SetMountId(8);
  Finish(RideAb(8), kMount);
  Frame();
  ASSERT_TRUE(a->mountModel);
  // An arrived mount stays inactive until showMount, which returns true when it shows the mount
  // and false when it is already shown.
  EXPECT_FALSE(a->mountModel->activeSelf());
  EXPECT_TRUE(a->showMount());
  EXPECT_FALSE(a->showMount());
  EXPECT_TRUE(a->mountModel->activeSelf());
  a->SetMountId(0);
  EXPECT_EQ(a->mountId, -1);
  EXPECT_FALSE(a->mountModel);
  EXPECT_FALSE(a->IsMountShowed());
}

TEST_F(ActorModel, BodyRidesOnTheRideNodeOrThePassengerSeat) {
  Monster* a = Make(1);
  a->setModelId(5, false);
  Finish(MonsterAb(5), kBody);
  Finish(MonsterAb(0), kPlain);
  a->SetMountId(8);
  Finish(RideAb(8), kMount);
  Frame();
  ASSERT_TRUE(a->model && a->mountModel);
  a->showMount();
  EXPECT_EQ(a->model->transform()->parent()->gameObject()->name(), "ride");
  a->takeoffMount();
  EXPECT_EQ(a->model->transform()->parent(), a->TF);
  // A nonzero master id makes this actor the passenger, so the body goes to "ride2" instead of
  // "ride". No actor 77 is needed for that.
  a->ride_master_globalId = 77;
  a->showMount();
  EXPECT_EQ(a->model->transform()->parent()->gameObject()->name(), "ride2");
}

// The asset name is a number in text form: "12" becomes 00012.prefab in the path the tests finish.
ActorModelData ModelRow(uint16_t id, const char* assetName) {
  ActorModelData d;
  d.Id = id;
  d.AssetName = assetName;
  return d;
}

TEST_F(ActorModel, FlyBackStandsBehindTheActorAndTurnsWithIt) {
  OvyraTest::ScopedValue globals(DataManager::globalDataProvider, std::make_unique<GlobalDataProvider>());
  auto& globalRows = DataManager::globalDataProvider->dicGlobalInfo;
  globalRows["flyBackDataX"].DoubleValue = 0.0;
  globalRows["flyBackDataY"].DoubleValue = 1.5;
  globalRows["flyBackDataZ"].DoubleValue = -1.0;
  ActorModelDataProvider rows;
  rows.Add(ModelRow(3, "12"));
  DataManager::actorModelDataProvider = &rows;
  Monster* a = Make(1);
  a->SetFlyBackId(3);
  a->SetFlyBackId(3);
  ASSERT_EQ(pending.size(), 1u);
  Finish("Props/Prefabs/Other/Mirror/00012.prefab", kPlain);
  Frame();
  ASSERT_TRUE(a->flyBackModel);
  // The actor stands at the origin, so the position equals the global offset (0, 1.5, -1).
  EXPECT_EQ(a->flyBackModel->transform()->position(), Vector3(0, 1.5f, -1));
  a->SetDirection(Vector3(1, 0, 0), true);
  // The offset turns with the actor: facing +x, one unit behind is -1 on x, and the height of 1.5
  // is unchanged.
  EXPECT_EQ(a->flyBackModel->transform()->position(), Vector3(-1, 1.5f, 0));
  EXPECT_EQ(a->flyBackModel->layer(), 0);
  a->SetVisible(false);
  EXPECT_FALSE(a->flyBackModel->activeSelf());
  a->SetVisible(true);
  EXPECT_TRUE(a->flyBackModel->activeSelf());
  a->SetFlyBackId(0);
  EXPECT_FALSE(a->flyBackModel);
  // The provider points at the local rows, so it is cleared before they go out of scope.
  DataManager::actorModelDataProvider = nullptr;
}

TEST_F(ActorModel, FlyBackClearedWhileLoadingIsNotShownAndMissingRowsCountAsZero) {
  OvyraTest::ScopedValue globals(DataManager::globalDataProvider, std::make_unique<GlobalDataProvider>());
  ActorModelDataProvider rows;
  rows.Add(ModelRow(3, "12"));
  DataManager::actorModelDataProvider = &rows;
  Monster* a = Make(1);
  a->SetFlyBackId(3);
  EXPECT_EQ(a->flyBackData->PosZ, 0.0);  // no global rows: logged, offset 0
  // Id 0 withdraws the request while the load is still pending; the late arrival must then leave
  // no model on the actor.
  a->SetFlyBackId(0);
  Finish("Props/Prefabs/Other/Mirror/00012.prefab", kPlain);
  Frame();
  EXPECT_FALSE(a->flyBackModel);
  DataManager::actorModelDataProvider = nullptr;
}

}  // namespace

namespace {

// Event 1 is raised for a new body and event 2 for removal. A handler called with another actor or
// without a body records "?", which the last loop rules out.
TEST_F(ActorModel, NewBodyAndRemovalRaiseTheActorsEvents) {
  Monster* a = Make(1);
  std::vector<std::string> seen;
  ActorMgr::AddActorEvent(1, 1, [&](CustomActor* x) { seen.push_back(x == a && x->model ? "model" : "?"); });
  ActorMgr::AddActorEvent(1, 2, [&](CustomActor* x) {
    // Raised before the tear-down: the body is still the actor's.
    seen.push_back(x == a && Alive(x->model) && x->model->transform()->parent() ? "removed" : "?");
  });
  a->setModelId(5, false);
  Finish(MonsterAb(5), kBody);
  Finish(MonsterAb(0), kPlain);
  Frame();
  ASSERT_TRUE(a->model);
  // The count so far is stored instead of assumed, and the later checks are relative to it: one
  // more for the forced body, one more for the removal.
  size_t afterLoad = seen.size();
  EXPECT_GE(afterLoad, 1u);
  EXPECT_EQ(seen.back(), "model");
  a->setModelId(5, true);
  Frame();
  EXPECT_EQ(seen.size(), afterLoad + 1);
  // No frame is stepped before the check, so the removal event has to be raised inside
  // RemoveActor.
  ActorMgr::RemoveActor(1);
  ASSERT_EQ(seen.size(), afterLoad + 2);
  EXPECT_EQ(seen.back(), "removed");
  for (const auto& s : seen) EXPECT_NE(s, "?");
}

}  // namespace
