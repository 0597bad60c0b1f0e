// Collection points: showing by task, reach and the panel, tracking, and what the scripts
// hear when points come and go.
#include "actors/CollectionObj.h"
#include "fx/EffectInstance.h"
#include "net/LogicManager.h"
#include "script_api/Export2Lua.h"
#include "tests/actors/world_scripts.h"

using namespace actor_fixture;

namespace {

constexpr uint32_t kLocal = 10;

class Collections : public WorldScripts {
 protected:
  void SetUp() override {
    WorldScripts::SetUp();
    // The walk itself is the path finder's; here every request starts.
    LocalPlayer::pathDriver = [](const LocalPlayer::PathRequest&) { return LocalPlayer::PathToResult::eSucess; };
  }
  void TearDown() override {
    LocalPlayer::pathDriver = nullptr;
    WorldScripts::TearDown();
  }
  LocalPlayer* Local(Vector3 at) {
    ActorMgr::localPlayerId = kLocal;
    auto* lp = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, kLocal, 0, 0, 0, 0));
    lp->SetPosition(at);
    return lp;
  }
  // Made at once (extra 1), as the registry makes a point from its record.
  CollectionObj* Point(uint32_t gid, uint16_t row, Vector3 at = Vector3()) {
    auto* c = static_cast<CollectionObj*>(ActorMgr::CreateActor(ActorType::eSceneObj, 3, gid, row, 0, 0, 1));
    if (!c) return nullptr;
    c->SetPosition(at);
    c->InitEnd();
    return c;
  }
  static bool NameShown(CustomActor* a) { return (a->headTitleComp->showType & HeadTitleController::kShowName) != 0; }
};

TEST_F(Collections, TaskPointsAskTheScriptsAndOthersDoNot) {
  CollectionObj* herb = Point(30, 1);
  ASSERT_TRUE(herb);
  EXPECT_TRUE(herb->ShowState());
  EXPECT_EQ(herb->gameObject->name(), "CollectionObj" + std::to_string(CollectionObj::CollectionObjIndex));
  EXPECT_EQ(Calls(), "");
  ActorMgr::RemoveActor(30);
  EXPECT_EQ(Calls(), "");  // no task: no removal check either

  struct Case {
    const char* answer;
    bool shown;
  } cases[] = {{"true", true}, {"false", false}, {"nil", false}, {"1", false}, {"'yes'", false}};
  uint32_t id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Run(std::string("answers.CollAddCheck = {any = ") + c.answer + "}");
    CollectionObj* chest = Point(id, 2);
    ASSERT_TRUE(chest);
    EXPECT_EQ(Calls(), "CollAddCheck(105," + std::to_string(id) + ")");
    EXPECT_EQ(chest->ShowState(), c.shown);
    EXPECT_EQ(chest->gameObject->activeSelf(), c.shown);
    ActorMgr::RemoveActor(id);
    EXPECT_EQ(Calls(), "CollRemoveCheck(105," + std::to_string(id) + ")");
    ++id;
  }
  EXPECT_FALSE(Point(50, 9));  // no row
}

TEST_F(Collections, ReachEntriesAndReannouncement) {
  LocalPlayer* lp = Local(Vector3(0, 0, 0));
  Point(30, 1, Vector3(1, 0, 0));
  Point(31, 1, Vector3(0, 0, 1.5f));
  Frame();
  EXPECT_EQ(Calls(), "PlayerEnterCollection(1,30);PlayerEnterCollection(1,31)");
  EXPECT_EQ(CollectionObj::CanCollectionIds.size(), 2u);
  // Leaving keeps the entry at 0.
  lp->SetPosition(Vector3(3.5f, 0, 0));
  Frame();
  EXPECT_EQ(Calls(), "CloseCollectionPanel();CloseCollectionPanel()");
  EXPECT_EQ(CollectionObj::CanCollectionIds.at(30), 0);
  EXPECT_EQ(CollectionObj::CanCollectionIds.at(31), 0);
  // Back within reach of both, then the first goes: the other is announced again.
  lp->SetPosition(Vector3(0, 0, 0));
  Frame();
  Calls();
  ActorMgr::RemoveActor(30);
  EXPECT_EQ(Calls(), "CloseCollectionPanel();PlayerEnterCollection(1,31)");
  EXPECT_FALSE(CollectionObj::CanCollectionIds.count(30));
  // More than ten entries after a removal empty the map.
  for (uint32_t id = 100; id < 111; ++id) CollectionObj::CanCollectionIds[id] = 0;
  ActorMgr::RemoveActor(31);
  EXPECT_TRUE(CollectionObj::CanCollectionIds.empty());
}

TEST_F(Collections, ThePanelOpensOnlyWithinTwiceTheReach) {
  Run("answers.CollAddCheck = {any = true}");
  LocalPlayer* lp = Local(Vector3(0, 0, 0));
  CollectionObj* chest = Point(30, 2, Vector3(3.9f, 0, 0));
  EXPECT_FALSE(NameShown(chest));  // eCollectShow: not before the panel opened
  Calls();
  struct Case {
    const char* how;
    float distance;
    bool opens;
  } cases[] = {{"collect", 3.9f, true}, {"collect", 4.1f, false}, {"click", 3.9f, true}, {"click", 4.1f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.distance));
    lp->SetPosition(Vector3(3.9f - c.distance, 0, 0));
    if (std::string(c.how) == "collect") {
      chest->Collection(1);
    } else {
      LogicManager::sceneId = 12;
      chest->onMouseDown();
      Frame();  // the local player takes its wait action
      LogicManager::sceneId = 0;
      ASSERT_TRUE(lp->pathRequest);
      EXPECT_EQ(lp->pathRequest->sceneId, 12);
      EXPECT_FLOAT_EQ(lp->pathRequest->x, 3.9f);
      EXPECT_FLOAT_EQ(lp->pathRequest->tolerance, 1.0f);
      EXPECT_TRUE(lp->pathRequest->cancelSkillTarget && lp->pathRequest->allowMount &&
                  lp->pathRequest->showPathEffect && lp->pathRequest->stopAutoFight);
      EXPECT_FALSE(lp->pathRequest->checkAloneArea);
      lp->ArrivePath();
    }
    const std::string calls = Calls();
    EXPECT_EQ(calls.find("OpenCollectionPanel(2,30,1)") != std::string::npos, c.opens) << calls;
  }
  EXPECT_TRUE(NameShown(chest));
}

TEST_F(Collections, ATrackThatMeetsTheActorLimitQueuesItselfAgain) {
  LocalPlayer* lp = Local(Vector3(0, 0, 0));
  CollectionObj* herb = Point(30, 1, Vector3(8, 0, 0));
  int asked = 0;
  LocalPlayer::pathDriver = [&](const LocalPlayer::PathRequest&) {
    return ++asked < 3 ? LocalPlayer::PathToResult::eActorLimit : LocalPlayer::PathToResult::eSucess;
  };
  herb->TrackCollection(2);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(asked, 3);  // once per update until the path starts
  ASSERT_TRUE(lp->pathRequest);
  EXPECT_FALSE(lp->InputWaitAction);
  lp->SetPosition(Vector3(7.5f, 0, 0));
  Calls();
  lp->ArrivePath();
  EXPECT_NE(Calls().find("OpenCollectionPanel(1,30,2)"), std::string::npos);
  // The nearest point of a table id, and none while collecting.
  lp->SetPosition(Vector3(0, 0, 0));
  CollectionObj::TrackNearestCollection(1, 1);
  EXPECT_TRUE(lp->InputWaitAction);
  EXPECT_EQ(lp->autoDoActionWaitReason, 0);
  lp->InputWaitAction = nullptr;
  lp->playerState = 4;
  CollectionObj::TrackNearestCollection(1, 1);
  EXPECT_FALSE(lp->InputWaitAction);
  herb->SetActorDisposeState(true);
  EXPECT_FALSE(ActorMgr::GetNearestCollect(1));
}

TEST_F(Collections, ScriptApiShowsATasksPointsAndMarksDisposal) {
  Run("answers.CollAddCheck = {any = false}");
  CollectionObj* chest = Point(30, 2);
  CollectionObj* other = Point(31, 2);
  CollectionObj* herb = Point(32, 1);
  Export2Lua::CheckCollectionShow(105, true);
  EXPECT_FALSE(chest->ShowState());  // nothing without a local player
  Local(Vector3(0, 0, 0));
  Export2Lua::CheckCollectionShow(105, true);
  EXPECT_TRUE(chest->ShowState() && other->ShowState());
  EXPECT_TRUE(chest->gameObject->activeSelf());
  Export2Lua::CheckCollectionShow(0, false);
  EXPECT_FALSE(herb->ShowState());
  EXPECT_TRUE(chest->ShowState());
  Export2Lua::SetActorDisposeState(30, true);
  EXPECT_TRUE(chest->IsDispose());
  Export2Lua::SetActorDisposeState(999, true);  // no such actor
  EXPECT_EQ(ActorMgr::GetNearestCollect(2), other);
}

TEST_F(Collections, NearestVisiblePointComesFromTheFirstTaskThatHasOne) {
  Run("answers.CollAddCheck = {any = true}");
  Local(Vector3(0, 0, 0));
  CollectionObj* herb = Point(30, 1, Vector3(5, 0, 0));
  CollectionObj* chest = Point(31, 2, Vector3(1, 0, 0));
  ASSERT_TRUE(herb && chest);
  ASSERT_TRUE(chest->IsVisible());
  EXPECT_EQ(ActorMgr::GetNearestCollect(), herb);  // task 0 first, though the chest is nearer
  herb->SetActorDisposeState(true);
  EXPECT_EQ(ActorMgr::GetNearestCollect(), chest);
  chest->SetVisible(false);
  EXPECT_EQ(ActorMgr::GetNearestCollect(), nullptr);
}

// The points by task follow the registry: a removal leaves its task, an emptied task goes, a
// re-announced id is filed once, and a clear forgets them all.
TEST_F(Collections, PointsByTaskFollowTheRegistry) {
  Run("answers.CollAddCheck = {any = true}");
  CollectionObj* herb = Point(30, 1);
  CollectionObj* chest = Point(31, 2);
  CollectionObj* box = Point(32, 2);
  ASSERT_TRUE(herb && chest && box);
  auto ids = [](int32_t task) {
    std::vector<uint32_t> out;
    if (const auto* dic = ActorMgr::GetCollectionDic(task))
      for (auto& [id, c] : *dic) out.push_back(c->globalId());
    return out;
  };
  EXPECT_EQ(ids(0), (std::vector<uint32_t>{30}));
  EXPECT_EQ(ids(105), (std::vector<uint32_t>{31, 32}));
  EXPECT_EQ(ActorMgr::GetCollectionDic(7), nullptr);
  ActorMgr::RemoveActor(31);
  EXPECT_EQ(ids(105), (std::vector<uint32_t>{32}));
  ActorMgr::RemoveActor(30);
  EXPECT_EQ(ActorMgr::GetCollectionDic(0), nullptr);
  // Id 32 announced again under the no-task row.
  CollectionObj* again = Point(32, 1);
  ASSERT_TRUE(again);
  EXPECT_EQ(ActorMgr::GetCollectionDic(105), nullptr);
  EXPECT_EQ(ids(0), (std::vector<uint32_t>{32}));
  Local(Vector3());
  EXPECT_EQ(ActorMgr::GetNearestCollect(1), again);
  ActorMgr::Clear();
  EXPECT_EQ(ActorMgr::GetCollectionDic(0), nullptr);
  EXPECT_EQ(ActorMgr::GetNearestCollect(1), nullptr);
}

TEST_F(Collections, HeightsWithAndWithoutARow) {
  Ref<CollectionObj> bare = MakeRef<CollectionObj>();
  EXPECT_FLOAT_EQ(bare->GetOriBodyHeight(), 1.0f);
  EXPECT_FLOAT_EQ(Point(30, 2)->GetOriBodyHeight(), 1.8f);
  bare->DestroyGameObject();
}

}  // namespace

// The task effect lives under the effect root, not under the point: a move places it again
// from its target, and a point without a body leaves it where it is.
TEST_F(Collections, TheTaskEffectFollowsAMove) {
  CollectionObj* herb = Point(60, 1);
  ASSERT_TRUE(herb);
  auto fx = Ref<EffectInstance>(new EffectInstance());
  fx->obj = GameObject::Create("effect");
  fx->EffectTarget = Ref<Transform>(herb->gameObject->transform());
  fx->EffectOffset = Vector3(0, 1, 0);
  herb->taskEffect = fx;
  Ref<GameObject> body = GameObject::Create("body");
  herb->model = body;
  herb->SetPosition(Vector3(5, 2, 5));
  EXPECT_EQ(fx->obj->transform()->position(), Vector3(5, 3, 5));
  herb->model = nullptr;
  herb->SetPosition(Vector3(8, 2, 8));
  EXPECT_EQ(fx->obj->transform()->position(), Vector3(5, 3, 5));
  herb->taskEffect = nullptr;
  EngineObject::DestroyImmediate(fx->obj.Get());
  EngineObject::DestroyImmediate(body.Get());
  ActorMgr::RemoveActor(60);
}
