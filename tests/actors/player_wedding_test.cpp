// Wedding processions: dress and bearers from the scripts, seating once both the dynamic
// value and the mount are there, the riding clip choice, clips loaded on demand, the
// bridal ball, the hidden rider and the teardown.
#include "actors/ActorPart.h"
#include "tests/actors/player_scripts.h"

using namespace actor_fixture;

namespace {

using AT = CustomActor::ActionType;

inline const char* kWeddingMount = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "RideIdle", "length": 1, "wrapMode": 2}, {"name": "RideRun", "length": 1, "wrapMode": 2}]}}],
  "children": [{"name": "ride"}, {"name": "ride_11"}, {"name": "ride_12"}, {"name": "ride_21"},
               {"name": "ride_22"}, {"name": "shadow"}]})";
constexpr const char* kJiehun = "Props/Art/Character/Role/Animation/role3/jiehun";
constexpr const char* kJuqing = "Props/Art/Character/Role/Animation/role3/juqing";

class Wedding : public PlayerScripts {
 protected:
  void SetUp() override {
    PlayerScripts::SetUp();
    Player::loadBundle = [this](Player*, const std::string& bundle, bool, ResHelper::BoolAction<ResHelper::Objects> done) {
      loads.push_back({bundle, std::move(done)});
    };
    Player::unloadBundle = [this](Player*, const std::string& bundle) { unloads.push_back(bundle); };
    ActorPart::loadBundle = [this](ResHelper*, const std::string& bundle, bool, ResHelper::BoolAction<ResHelper::Objects>) {
      partLoads.push_back(bundle);
    };
    MonsterInfo bearer;
    bearer.Id = 9201;
    bearer.ModelId = 92;
    plainMonsters.AddMonsterInfo(bearer);
    // Mount 50 of the fixture's tables, whatever the sample dress is.
    Run("answers.GetDressIdsById = {n = 1, {0, 0, 0, 50, 3.5}}");
  }
  void TearDown() override {
    Player::loadBundle = nullptr;
    Player::unloadBundle = nullptr;
    ActorPart::loadBundle = nullptr;
    PlayerScripts::TearDown();
  }
  // A procession of table id 600 wearing job 3's look, its body loaded.
  PlayerWeddingObj* Procession(uint32_t id) {
    auto* w = static_cast<PlayerWeddingObj*>(ActorMgr::CreateActor(ActorType::eActorWeddingObj, 0, id, 600, 0, 0, 3));
    FinishLooks();
    return w;
  }
  void MountArrives() {
    Finish(RideAb(50), kWeddingMount);
    mgr->UpdateReadyModel();
  }
  void Seated(PlayerWeddingObj* w) {
    w->UpdateWeddingObjDesc(4, 7);
    MountArrives();
    Finish(MonsterAb(92), kBody);
    mgr->UpdateReadyModel();
  }
  int SeatCount(PlayerWeddingObj* w) {
    if (!w->PlayerWeddingFollows) return 0;
    int n = 0;
    for (const auto& b : *w->PlayerWeddingFollows) n += b ? 1 : 0;
    return n;
  }
  bool Deliver(const std::string& bundle, std::vector<Ref<Object>> objs) {
    for (auto it = loads.begin(); it != loads.end(); ++it)
      if (it->bundle == bundle) {
        auto done = std::move(it->done);
        loads.erase(it);
        return done(objs.empty() ? nullptr : MakeRef<ObjectArray>(TypeOf<Object>(), std::move(objs)));
      }
    ADD_FAILURE() << "no pending load of " << bundle;
    return false;
  }
  static Ref<Object> Clip(const std::string& name) { return MakeRef<AnimationClip>(name, 1.0f); }
  struct Load {
    std::string bundle;
    ResHelper::BoolAction<ResHelper::Objects> done;
  };
  std::vector<Load> loads;
  std::vector<std::string> unloads, partLoads;
};

TEST_F(Wedding, TheJobLookIsWornWithTheBarHidden) {
  PlayerWeddingObj* w = Procession(60);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->monConfigId, 600);
  EXPECT_EQ(w->configId, 3);
  EXPECT_TRUE(w->model);
  EXPECT_FALSE(w->headTitleComp->showType & HeadTitleController::kShowHp);
}

TEST_F(Wedding, BearersAreSeatedOnceWhenTheDressAndTheMountAreBothThere) {
  PlayerWeddingObj* w = Procession(60);
  w->UpdateWeddingObjDesc(4, 7);
  EXPECT_EQ(Calls(), "GetDressIdsById(600,7)");  // the mount is still on its way: nobody asked for bearers
  w->UpdateWeddingObjDesc(4, 7);
  EXPECT_EQ(Calls(), "");  // unchanged: nothing asked
  EXPECT_EQ(loadsStarted[RideAb(50)], 1);
  MountArrives();
  EXPECT_EQ(Calls(), "GetJiaofuMon(600,7)");
  ASSERT_EQ(SeatCount(w), 4);
  EXPECT_TRUE(w->bRideSit);
  EXPECT_FLOAT_EQ(w->headTitleComp->offsetPos.y, 3.5f);
  Finish(MonsterAb(92), kBody);
  mgr->UpdateReadyModel();
  for (size_t i = 0; i < 4; ++i) {
    PlayerWeddingFollow* b = (*w->PlayerWeddingFollows)[i].Get();
    ASSERT_TRUE(b->model);
    EXPECT_EQ(b->model->transform()->parent()->gameObject()->name(), PlayerWeddingObj::monPosModelNames[i]);
    EXPECT_EQ(b->mountModel, w->mountModel);
    EXPECT_EQ(ActorMgr::GetActor(b->globalId()), nullptr);  // not in the registry
  }
  EXPECT_EQ(loadsStarted[RideAb(50)], 1);  // the bearers borrow the one mount

  // The mount first, then a dynamic value naming bearers: seated then.
  PlayerWeddingObj* v = Procession(61);
  Run("answers.GetJiaofuMon = {n = 1, {9201, 9201, 9201}}");
  v->UpdateWeddingObjDesc(4, 1);
  MountArrives();
  EXPECT_EQ(SeatCount(v), 0);  // three ids seat nobody
  EXPECT_FALSE(v->bRideSit);
  Run("answers.GetJiaofuMon = {n = 1, {9201, 9201, 9201, 9201, 9201, 9201}}");
  v->UpdateWeddingObjDesc(4, 2);
  EXPECT_EQ(SeatCount(v), 4);  // of six ids the first four seat
}

TEST_F(Wedding, TheDressListDecidesWhatIsStoredAndRebuilt) {
  struct Case {
    const char* answer;
    uint16_t body, weapon;
    bool rebuilt, mountAsked;
  };
  uint32_t id = 70;
  for (const Case& c : {Case{"{0, 0, 9, 50, 2}", 0, 9, false, true}, Case{"{1, 0, 0, 50, 2}", 1, 0, true, true},
                        Case{"{0, 0, 0, 0, 2}", 0, 0, false, false}}) {
    SCOPED_TRACE(c.answer);
    loadsStarted.clear();
    PlayerWeddingObj* w = Procession(id++);
    Run(std::string("answers.GetDressIdsById = {n = 1, ") + c.answer + "}");
    w->UpdateWeddingObjDesc(4, 5);
    EXPECT_EQ(w->GetBodyId(), c.body);
    EXPECT_EQ(w->GetWeaponId(), c.weapon);
    EXPECT_EQ(loadsStarted["b/body1"], c.rebuilt ? 1 : 0);
    EXPECT_EQ(w->mountId, c.mountAsked ? 50 : -1);
    MountArrives();
    EXPECT_EQ(SeatCount(w), c.mountAsked ? 4 : 0);
    Calls();
  }
  // Too short a list is ignored and logged once.
  PlayerWeddingObj* w = Procession(80);
  Run("answers.GetDressIdsById = {n = 1, {1, 0, 0, 50}}");
  errors.clear();
  w->UpdateWeddingObjDesc(4, 5);
  w->UpdateWeddingObjDesc(4, 6);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(w->GetBodyId(), 0);
  EXPECT_EQ(w->nMountId, 0);
}

TEST_F(Wedding, OnTheMountHurtChangesNothingAndIdleChoosesTheSeatedClip) {
  PlayerWeddingObj* w = Procession(60);
  Seated(w);
  ASSERT_TRUE(w->bRideSit);
  // The walk on the mount asked for the wedding clips; that walk plays when they come.
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_TRUE(Deliver(kJiehun, {Clip("RideSitIdle"), Clip("RideWeddingIdle"), Clip("RideSitWalk")}));
  EXPECT_EQ(w->CurActionName(), "RideSitWalk");
  w->SetAction(AT::Idle, 3, 0, 0, true, false);
  EXPECT_EQ(w->CurActionName(), "RideSitIdle");
  const std::string bearerAction = (*w->PlayerWeddingFollows)[0]->CurActionName();
  for (AT hurt : {AT::Hurt, AT::HurtBack}) {
    EXPECT_FALSE(w->SetAction(hurt, 0, 0, 0, false, false));
    EXPECT_EQ(w->CurActionName(), "RideSitIdle");
    EXPECT_EQ((*w->PlayerWeddingFollows)[0]->CurActionName(), bearerAction);
  }

  // The candidate lists, by whether bearers sit.
  struct Case {
    bool sit;
    std::vector<std::string> clips;
    AT type;
    const char* expected;
  };
  for (const Case& c : {Case{true, {"RideSitIdle", "RideWeddingIdle"}, AT::Idle, "RideSitIdle"},
                        Case{false, {"RideSitIdle", "RideWeddingIdle"}, AT::Idle, "RideWeddingIdle"},
                        Case{false, {}, AT::Idle, "RideIdle"}, Case{true, {"RideWeddingWalk"}, AT::Run, "RideWeddingWalk"},
                        Case{false, {}, AT::Run, "RideRun"}, Case{true, {}, AT::Spec, ""}}) {
    SCOPED_TRACE(c.expected);
    w->RemoveDynamicAnima(AT::eRideWedding);
    std::vector<Ref<AnimationClip>> clips;
    for (const auto& n : c.clips) clips.push_back(MakeRef<AnimationClip>(n, 1.0f));
    w->AddDynamicAnima(AT::eRideWedding, clips);
    w->bRideSit = c.sit;
    std::string name;
    AnimationState* s = w->GetMountActionName(c.type, name);
    EXPECT_EQ(name, c.expected);
    EXPECT_EQ(s != nullptr, *c.expected != 0);
  }
}

// The action that started a load plays when the clips come; a wish during the load is dropped.
TEST_F(Wedding, MissingClipsLoadTheirBundleAndAWishDuringTheLoadIsDropped) {
  PlayerWeddingObj* w = Procession(60);
  w->StartWeddingAction(AT::Spec, "Walk", 0, 0, true, false);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].bundle, kJuqing);
  EXPECT_TRUE(Deliver(kJuqing, {}));  // nothing arrived: the next load is not blocked
  EXPECT_FALSE(w->bLoading);

  w->StartWeddingAction(AT::Spec, "BaiTang", 0, 0, false, false);
  w->StartWeddingAction(AT::Spec, "BaiTangIdle", 0, 0, true, false);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].bundle, kJiehun);
  EXPECT_TRUE(Deliver(kJiehun, {Clip("BaiTang"), Clip("BaiTangIdle")}));
  EXPECT_FALSE(w->bLoading);
  EXPECT_EQ(w->CurActionName(), "BaiTang");
  EXPECT_TRUE(loads.empty());  // nor was the dropped wish loaded afterwards
  EXPECT_EQ(w->dDynamicClip.at(kJiehun), AT::eRideWedding);

  w->StartWeddingAction(AT::Spec, "BaiTang", 0, 0, false, false);  // present: played at once
  EXPECT_EQ(w->CurActionName(), "BaiTang");
  w->StartWeddingAction(AT::Spec, "Missing", 0, 0, false, false);  // the bundle lacks it
  EXPECT_TRUE(loads.empty());

  ActorMgr::RemoveActor(60, true);
  std::sort(unloads.begin(), unloads.end());
  EXPECT_EQ(unloads, (std::vector<std::string>{kJiehun, kJuqing}));
}

TEST_F(Wedding, ALoadEndingAfterTeardownOrWithTheClipPresentIsGivenBack) {
  PlayerWeddingObj* w = Procession(60);
  w->StartWeddingAction(AT::Spec, "BaiTang", 0, 0, false, false);
  w->AddDynamicAnima(MakeRef<AnimationClip>("BaiTang", 1.0f).Get());
  EXPECT_FALSE(Deliver(kJiehun, {Clip("BaiTang")}));
  EXPECT_FALSE(w->bLoading);
  w->StartWeddingAction(AT::Spec, "Other", 0, 0, false, false);
  ASSERT_EQ(loads.size(), 1u);
  ActorMgr::RemoveActor(60, true);
  EXPECT_FALSE(Deliver(kJiehun, {Clip("Other")}));
}

TEST_F(Wedding, TheBridalBallIsATemporaryPartOnce) {
  PlayerWeddingObj* w = Procession(60);
  EXPECT_TRUE(w->SetAction(AT::Spec, "PaoXiuQiu", 0, 0, false, false, 0));
  ASSERT_TRUE(w->oActorPart);
  EXPECT_EQ(partLoads, (std::vector<std::string>{PlayerWeddingObj::kBallPart, kJiehun}));
  EXPECT_EQ(w->oActorPart->sBone, "effect1");
  Ref<ActorPart> part = w->oActorPart;
  // While the part exists the ordinary setter runs: the body has no such clip.
  EXPECT_FALSE(w->SetAction(AT::Spec, "PaoXiuQiu", 0, 0, false, false, 0));
  EXPECT_EQ(w->oActorPart, part);
  w->CompleteCurAction();  // still playing: kept
  EXPECT_EQ(w->oActorPart, part);
  part->bPlayed = true;
  w->CompleteCurAction();
  EXPECT_FALSE(w->oActorPart);
}

TEST_F(Wedding, TheHiddenRiderMovesWithTheProcession) {
  PlayerWeddingObj* w = Procession(60);
  Player* rider = Shown(10);
  w->UpdateWeddingObjDesc(3, 10);
  EXPECT_EQ(w->oFollow.Get(), rider);
  EXPECT_FALSE(rider->IsVisible());
  w->SetPosition(Vector3(5, 0, 7));
  EXPECT_FLOAT_EQ(rider->GetPositon().x, 5);
  EXPECT_FLOAT_EQ(rider->GetPositon().z, 7);

  // A player whose owner becomes the procession rides in it too.
  Player* other = Shown(11);
  other->SetOwnerGlobalId(60);
  EXPECT_EQ(w->oFollow.Get(), other);
  ActorMgr::RemoveActor(11, true);
  w->SetPosition(Vector3(1, 0, 1));
  EXPECT_FALSE(w->oFollow);

  w->onMouseDown();
  EXPECT_NE(Calls().find("GetFollowState(600)"), std::string::npos);
}

TEST_F(Wedding, AProcessionTakenDownLetsGoOfItsRiderEvenWhenItRidesItself) {
  // The server may name any id, the procession's own among them; a procession kept by
  // its own rider would never be freed.
  Ref<PlayerWeddingObj> w(Procession(60));
  w->UpdateWeddingObjDesc(3, 60);
  ASSERT_EQ(w->oFollow.Get(), w.Get());
  Ref<Player> rider(Shown(10));
  Ref<PlayerWeddingObj> other(Procession(61));
  other->UpdateWeddingObjDesc(3, 10);
  ActorMgr::RemoveActor(60, true);
  ActorMgr::RemoveActor(61, true);
  Engine::Frame(0.1f);
  EXPECT_FALSE(w->oFollow);
  EXPECT_EQ(w->RefCount(), 1);
  EXPECT_FALSE(other->oFollow);
  EXPECT_EQ(rider->RefCount(), 2);  // here and in the registry
}

TEST_F(Wedding, TeardownTakesTheBearersAndGivesTheMountBackOnce) {
  PlayerWeddingObj* w = Procession(60);
  Seated(w);
  ASSERT_EQ(SeatCount(w), 4);
  Ref<PlayerWeddingFollow> first = (*w->PlayerWeddingFollows)[0];
  EXPECT_EQ(Refs(RideAb(50)), 1);
  EXPECT_EQ(Refs(MonsterAb(92)), 4);
  ActorMgr::RemoveActor(60, true);
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_EQ(Refs(RideAb(50)), 0);
  EXPECT_EQ(Refs(MonsterAb(92)), 0);
}

}  // namespace
