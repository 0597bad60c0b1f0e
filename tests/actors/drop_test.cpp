// Drops: their table row by kind and item, appearing, the shown-model cap, deferred removal,
// the pick-up rules, and the answers the scripts may give.
#include "actors/LogicMessages.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/Animation.h"
#include "engine/Time.h"
#include "net/LogicManager.h"
#include "tests/actors/world_scripts.h"
#include "tests/support/LogCapture.h"

using namespace actor_fixture;

namespace {

// Drives drops through the actor registry much as server messages do: an announcement creates the
// drop, further calls give it owners and a position, and InitEnd ends its data. Model loads are
// completed by hand with Finish and drop clips through the callbacks kept in clipLoads, so a test
// decides when each arrives. Script answers come from the Lua table answers. Calls returns the
// script calls since it was last asked, which is why some tests call it just to empty the log.
// Frame moves time on, which the clip wait, the deferred removal and the retest window depend on.
constexpr uint32_t kLocal = 10;

// Pads the id to five digits, so 33 gives ".../Other/00033.prefab". The same string is the key for
// Finish, loadsStarted and the model cache.
std::string OtherAb(int id) {
  char b[64];
  snprintf(b, sizeof b, "Props/Prefabs/Character/Other/%05d.prefab", id);
  return b;
}

// The clip hook and the drop pool are static and outlive a test, so this fixture sets the hook for
// each test and clears both afterwards.
class Drops : public WorldScripts {
 protected:
  void SetUp() override {
    WorldScripts::SetUp();
    // Nothing is loaded here. The request is only recorded, and the drop goes on waiting until a
    // test calls arrived or failed, or until its own time limit ends the wait.
    DropObj::loadAnima = [this](DropObj& d, std::function<bool(AnimationClip*)> arrived, std::function<void()> failed) {
      clipLoads.push_back({&d, std::move(arrived), std::move(failed)});
    };
  }
  void TearDown() override {
    // The hook captures this fixture, so leaving it set would let a later drop call into a
    // destroyed object. The pool goes first, while the registry and engine set up by the base
    // class still stand.
    ActorMgr::dropPool.reset();
    DropObj::loadAnima = nullptr;
    clipLoads.clear();
    WorldScripts::TearDown();
  }
  LocalPlayer* Local() {
    ActorMgr::localPlayerId = kLocal;
    auto* lp = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, kLocal, 0, 0, 0, 0));
    // Far from the origin, where Drop places its drops, so no sensor picks one up until a test
    // moves the player. The server time of 1000 is the base for the protection times in the
    // pick-up cases.
    lp->SetPosition(Vector3(50, 0, 50));
    lp->nServerTime = 1000;
    return lp;
  }
  // A drop announced, described and ended as the server does.
  DropObj* Drop(uint32_t gid, uint8_t kind, uint32_t item, uint8_t create = 0, uint16_t module = 0) {
    // The row id is only the low 16 bits of the item, while the whole item id travels separately:
    // 0x10001 gives row 1 and keeps 0x10001 as ConfigBigId. The result is null when the registry
    // refuses the drop.
    auto* d = static_cast<DropObj*>(
        ActorMgr::CreateActor(ActorType::eSceneObj, 2, gid, static_cast<uint16_t>(item & 0xFFFF), kind, item, 0));
    if (!d) return nullptr;
    d->SetModuleId(module);
    // The arguments are team, protection time, owning character, team character, the
    // freshly-dropped flag and the team-personal flag. The first four are zero here, so by default
    // the drop belongs to nobody.
    d->SetDropExt(0, 0, 0, 0, create, 0);
    d->SetPosition(Vector3(0, 0, 0));
    d->InitEnd();
    return d;
  }
  // The "or {}" keeps the answers of items described earlier in the same test, so several items
  // can be set up one after another.
  void Item(uint32_t id, int type, int quality, bool equip = false, int equipType = 0) {
    Run("answers.GetItemType = answers.GetItemType or {}; answers.GetItemQuality = answers.GetItemQuality or {};"
        "answers.ItemIsEquip = answers.ItemIsEquip or {}; answers.GetEquipNType = answers.GetEquipNType or {}");
    Run("answers.GetItemType[" + std::to_string(id) + "] = " + std::to_string(type) + "; answers.GetItemQuality[" +
        std::to_string(id) + "] = " + std::to_string(quality) + "; answers.ItemIsEquip[" + std::to_string(id) +
        "] = " + (equip ? "true" : "false") + "; answers.GetEquipNType[" + std::to_string(id) +
        "] = " + std::to_string(equipType));
  }
  // showType is a set of bits, so the name bit is tested alone. A drop without a head title counts
  // as not showing its name.
  static bool NameShown(CustomActor* a) {
    return a->headTitleComp && (a->headTitleComp->showType & HeadTitleController::kShowName) != 0;
  }
  // One clip request. arrived returns true when the drop took the clip and false when it no longer
  // wants it, for example after a reset or after its wait ran out.
  struct ClipLoad {
    DropObj* drop;
    std::function<bool(AnimationClip*)> arrived;
    std::function<void()> failed;
  };
  std::vector<ClipLoad> clipLoads;
};

// Kind 1 asks the scripts for type, quality and whether the item is equipment, and for the
// equipment type only when that answer is true. The other kinds ask nothing. The expected call
// strings fix the order of the questions too.
TEST_F(Drops, RowKeyByKindTypeEquipmentAndQuality) {
  Item(500, 3, 2);
  Item(501, 3, 4, true, 5);
  Run("answers.GetItemType[502] = '3'; answers.GetItemQuality[502] = 2");  // a text is not a number
  Run("answers.GetItemType[503] = 3; answers.GetItemQuality[503] = 2.5; answers.ItemIsEquip[503] = 1");
  struct Case {
    uint16_t kind;
    uint32_t item;
    int model;  // -1: no row
    const char* calls;
  } cases[] = {
      {1, 500, 34, "GetItemType(500);GetItemQuality(500);ItemIsEquip(500)"},  // the later row of a key wins
      {1, 501, 32, "GetItemType(501);GetItemQuality(501);ItemIsEquip(501);GetEquipNType(501)"},
      {2, 777, 33, ""},
      {3, 1, 0, ""},
      {1, 502, -1, "GetItemType(502);GetItemQuality(502);ItemIsEquip(502)"},
      {1, 503, 34, "GetItemType(503);GetItemQuality(503);ItemIsEquip(503)"},  // 2.5 rounds to 2; 1 is no "true"
      {1, 999, -1, "GetItemType(999);GetItemQuality(999);ItemIsEquip(999)"},  // no answers at all
      {4, 1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const ItemTypeModelInfo* row = DataManager::itemDataProvider->GetItemModelInfo(c.kind, c.item);
    // Model 0 is a real row that has no model, as for kind 3, so only a negative number may stand
    // for a missing row.
    if (c.model < 0) {
      EXPECT_FALSE(row);
    } else {
      ASSERT_TRUE(row);
      EXPECT_EQ(row->nModelId, c.model);
    }
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(Drops, AMissingRowRefusesTheDrop) {
  OvyraTest::LogCapture log;
  // Kind 4 has no row. Creation gives null, nothing is left in the registry under id 30, and one
  // error names the kind and both item ids.
  EXPECT_FALSE(Drop(30, 4, 1));
  EXPECT_FALSE(ActorMgr::GetActor(30));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "modelInfo not find actorType 4 configId 1 configType 4 ConfigBigId1");
}

TEST_F(Drops, DropsWithoutModelOrFreshlyDroppedOnesArePickableAtOnce) {
  // The row for kind 3 has model 0, so there is no model to load and no clip to wait for. The drop
  // can be picked at once even though it is freshly dropped.
  DropObj* modeless = Drop(30, 3, 1, /*create*/ 1);
  ASSERT_TRUE(modeless);
  EXPECT_TRUE(modeless->CanPick());
  EXPECT_FALSE(modeless->model);
  EXPECT_TRUE(clipLoads.empty());
  EXPECT_EQ(loadsStarted.size(), 0u);
  EXPECT_TRUE(NameShown(modeless));

  // Pickable and named straight after InitEnd, while its model load has only been started. Only a
  // freshly dropped one with a model has to wait for its clip.
  DropObj* old = Drop(31, 2, 1, /*create*/ 0);
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->CanPick());
  EXPECT_TRUE(NameShown(old));
  EXPECT_EQ(loadsStarted[OtherAb(33)], 1);
  // The model turns its back to the camera rig's yaw; no rig, no yaw.
  EXPECT_TRUE(LogicManager::GetCameraEulerAngles() == Vector3::zero());
  Ref<GameObject> rig = GameObject::Create("CameraRoot");
  // Only the yaw counts: 30 plus a half turn gives the 210 expected below, and the pitch of 20
  // must not tilt the model, so x stays 0.
  rig->transform()->SetRotation(Quaternion::Euler(20, 30, 0));
  LogicManager::cameraRoot = rig;
  Finish(OtherAb(33), kPlain);
  Frame();
  // The rig is a static reference, so it is cleared before the checks, where a failing ASSERT
  // could leave the test early.
  LogicManager::cameraRoot = nullptr;
  ASSERT_TRUE(old->model);
  EXPECT_NEAR(old->model->transform()->rotation().eulerAngles().y, 210, 1e-3f);
  EXPECT_NEAR(old->model->transform()->rotation().eulerAngles().x, 0, 1e-3f);
  EXPECT_TRUE(clipLoads.empty());  // no drop clip for an old drop
  EXPECT_FLOAT_EQ(old->TF->localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(old->GetBodyHeight(), 1.2f);
}

// Removal is accepted at once but carried out later. The drop stays registered through the model
// load, the clip and the standing time, and its destroy handler still runs just once.
TEST_F(Drops, ARemovalBeforeItAppearedWaitsUntilTheDropHasStood) {
  DropObj* d = Drop(30, 2, 1, /*create*/ 1);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->CanPick());
  int handled = 0;
  d->AddDestroyHandle([&](uint32_t id) {
    EXPECT_EQ(id, 30u);
    ++handled;
  });
  EXPECT_TRUE(ActorMgr::RemoveActor(30));
  EXPECT_EQ(ActorMgr::GetActor(30), d);  // stays registered while it cannot be picked
  Finish(OtherAb(33), kPlain);
  Frame();
  ASSERT_EQ(clipLoads.size(), 1u);
  EXPECT_FALSE(d->gameObject->activeSelf());  // hidden while the clip comes
  Ref<AnimationClip> clip = MakeRef<AnimationClip>("DropFall", 0.5f);
  EXPECT_TRUE(clipLoads[0].arrived(clip.Get()));
  EXPECT_TRUE(d->gameObject->activeSelf());
  EXPECT_TRUE(d->model->GetComponent<Animation>()->IsPlaying("DropFall"));
  // Negative until the first frame in which the drop can be picked, which also lets the ASSERT
  // after the loop notice a drop that never got there.
  float pickable = -1;
  for (int i = 0; i < 40 && ActorMgr::GetActor(30); ++i) {
    Frame();
    // The time is tested first so that d is not touched once it is recorded, since a later Frame
    // may already have removed the drop.
    if (pickable < 0 && d->CanPick()) pickable = Time::time();
  }
  ASSERT_GT(pickable, 0);
  EXPECT_FALSE(ActorMgr::GetActor(30));
  // Gone "nDropWaitTime" (0.8 s) after it became pickable, within a frame.
  EXPECT_NEAR(Time::time() - pickable, 0.8f, 0.11f);
  EXPECT_EQ(handled, 1);
}

TEST_F(Drops, The101stDropShowsNothingButCanBePicked) {
  Local();
  // These fill the limit of 100 shown models exactly, so the next drop is the first one over it.
  for (uint32_t i = 0; i < 100; ++i) ASSERT_TRUE(Drop(100 + i, 2, 1));
  EXPECT_EQ(DropObj::nModelDrop, 100u);
  Calls();
  DropObj* d = Drop(300, 2, 1, 0, /*module*/ 7);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->bShowModel);
  EXPECT_FALSE(NameShown(d));
  EXPECT_TRUE(d->CanPick());
  ASSERT_TRUE(mgr->GetModelCache(OtherAb(33)));
  // Each shown model holds one reference to the cached prefab. Had the extra drop loaded its model
  // as well, the count would be 101.
  EXPECT_EQ(mgr->GetModelCache(OtherAb(33))->RefCount, 100);  // no model for the 101st
  EXPECT_NE(Calls().find("DropAppear(7,300,false)"), std::string::npos);
  // A removed drop makes room: the count is corrected from the registry.
  ActorMgr::RemoveActor(100);
  ActorMgr::RemoveActor(300);
  // Removing 100 and 300 leaves 99 drops with models, so this one is the hundredth and is shown
  // again.
  DropObj* next = Drop(301, 2, 1);
  EXPECT_TRUE(next->bShowModel);
}

TEST_F(Drops, NonItemDropsPassTheTypeFilterAndTheSensorPicksOnce) {
  LocalPlayer* lp = Local();
  // Position i enables quality i + 1.
  lp->SetPickUpTypes("0010");
  struct Case {
    uint8_t kind;
    int32_t quality;
    bool passes;
  } cases[] = {{1, 3, true}, {1, 2, false}, {1, 0, false}, {2, 2, true}, {3, -5, true}};
  for (const Case& c : cases) EXPECT_EQ(lp->InPickUpType(c.kind, c.quality), c.passes) << int(c.kind) << "/" << c.quality;

  Run("answers.GetItemNameAndColorQualityByType = {any = {'Gold', 'FFD700', 9}}");
  // Quality 9 is not enabled by the filter, but a drop of kind 2 passes it anyway, so the sensor
  // below may pick it.
  DropObj* d = Drop(30, 2, 1);
  EXPECT_EQ(d->Quality, 9);
  Calls();
  lp->SetPosition(Vector3(0.5f, 0, 0));
  // The second frame finds the player still within reach. The picked mark set in the first one
  // keeps the scripts from hearing of the drop twice.
  Frame();
  Frame();
  EXPECT_EQ(Calls(), "PlayerPickDrop(30)");
  EXPECT_TRUE(d->IsPicked());
}

TEST_F(Drops, TeamPersonalDropsAreRetestedOncePerTwoSeconds) {
  DropObj* d = Drop(30, 2, 1);
  // Protection ends at 100 and the retest allows 2 more, so the mark can be lifted from server
  // time 102 on.
  d->SetDropExt(0, 100, 0, 0, 0, 1);
  d->_picked = true;
  EXPECT_TRUE(d->HasPicked(101));  // protection + 2 not reached; the window is used up
  EXPECT_TRUE(d->HasPicked(102));  // reached, but within the same window
  // Enough frames to pass the two-second window, so the next call tests again instead of repeating
  // the mark.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FALSE(d->HasPicked(102));
  // The false above is given once per window. This call falls into the window that one opened and
  // reports the mark again.
  EXPECT_TRUE(d->HasPicked(102));
  EXPECT_TRUE(d->HasPicked(0));  // no server time: the mark alone
  d->SetDropExt(0, 100, 0, 0, 0, 2);  // only 1 means team-personal
  // The window is over again and 500 is far past 102, so only the flag's value of 2 can keep the
  // answer true.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(d->HasPicked(500));
}

TEST_F(Drops, ThePickUpRadiusIsZeroUntilRead) {
  LocalPlayer* lp = Local();
  // Created directly and without InitEnd, so that nothing has read the radius from the tables yet.
  auto* d = static_cast<DropObj*>(ActorMgr::CreateActor(ActorType::eSceneObj, 2, 30, 1, 2, 1, 0));
  d->SetPosition(Vector3(0, 0, 0));
  lp->SetPosition(Vector3(1, 0, 0));
  EXPECT_EQ(DropObj::GetDropDistance(), 0);
  Calls();
  // With a radius of 0 the drop at distance 1 is out of reach and no script is called. Once
  // dropDistance has read 1.5, the same call picks it.
  ActorMgr::ChangePickUpState(true);
  EXPECT_EQ(Calls(), "");
  EXPECT_FLOAT_EQ(DropObj::dropDistance(), 1.5f);
  EXPECT_FLOAT_EQ(DropObj::GetDropDistance(), 1.5f);
  ActorMgr::ChangePickUpState(true);
  EXPECT_EQ(Calls(), "PlayerPickDrop(30)");
  // A full bag that empties tries again; the picked mark is cleared first.
  lp->SetBagFull(true);
  lp->SetBagFull(false);
  EXPECT_EQ(Calls(), "PlayerPickDrop(30)");
}

TEST_F(Drops, AResetDropIsActiveAgainWhenReusedAndIgnoresItsOldClip) {
  DropObj* d = Drop(30, 2, 1, 1);
  Finish(OtherAb(33), kPlain);
  Frame();
  ASSERT_EQ(clipLoads.size(), 1u);
  EXPECT_FALSE(d->gameObject->activeSelf());
  // The drop is still hidden, waiting for its clip, when it is reset. It must be switched on here,
  // or whoever reuses it would get an invisible drop.
  d->Reset();
  d->ResetCacheData();
  EXPECT_TRUE(d->gameObject->activeSelf());
  Ref<AnimationClip> clip = MakeRef<AnimationClip>("DropFall", 0.5f);
  // The callback outlives the use it was made for, so the drop turns the clip down instead of
  // playing it in its next life.
  EXPECT_FALSE(clipLoads[0].arrived(clip.Get()));
  EXPECT_FALSE(d->dropClipName);
}

TEST_F(Drops, ThePoolHandsBackADropOfTheSameTableIdReadyForUse) {
  ActorMgr::dropPool = std::make_unique<PoolEx<DropObj>>(false);
  DropObj* first = Drop(30, 2, 0x10001);
  DropObj* other = Drop(31, 3, 7);
  ASSERT_TRUE(first && other);
  // Held so that the reused drop can be compared with it: the component must be the same one,
  // enabled again.
  Ref<SensorComponent> sensor = first->sensorComponent;
  ASSERT_TRUE(ActorMgr::RemoveActor(30));
  ASSERT_TRUE(ActorMgr::RemoveActor(31));
  EXPECT_FALSE(ActorMgr::GetActor(30));
  EXPECT_FALSE(first->gameObject->activeSelf());
  EXPECT_EQ(ActorMgr::dropPool->Count(), 2);
  // Table id 1 (the low bits of 0x10001) prefers the first drop.
  DropObj* again = Drop(40, 2, 0x20001);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->gameObject->activeSelf());
  // The row id matches the earlier use but the whole item id does not, so it has to be set anew
  // and not kept from 0x10001.
  EXPECT_EQ(again->ConfigBigId, 0x20001u);
  EXPECT_EQ(again->globalId(), 40u);
  EXPECT_EQ(again->sensorComponent, sensor);  // kept across reuse
  EXPECT_TRUE(again->sensorComponent->enabled());
  // Freeing memory empties the pool, so drops waiting there are not kept for reuse.
  ActorMgr::ClearMemoryProc();
  EXPECT_EQ(ActorMgr::dropPool->Count(), 0);
  ActorMgr::dropPool.reset();
}

TEST_F(Drops, NearestAndReachableDropsForTheAutomaticPickUp) {
  LocalPlayer* lp = Local();
  lp->SetPosition(Vector3(0, 0, 0));
  // Keyed by item id: item 1 has quality 2 and item 2 has quality 3. Of the drops below only the
  // one at distance 6 is of quality 3.
  Run("answers.GetItemNameAndColorQualityByType = {[1] = {'a', 'FFFFFF', 2}, [2] = {'b', 'FFFFFF', 3}}");
  DropObj* near = Drop(30, 2, 1);
  near->SetPosition(Vector3(2, 0, 0));
  DropObj* far = Drop(31, 2, 2);
  far->SetPosition(Vector3(6, 0, 0));
  DropObj* beyond = Drop(32, 2, 1);
  beyond->SetPosition(Vector3(11, 0, 0));
  const std::set<int32_t> both{2, 3}, onlyThree{3};
  EXPECT_EQ(ActorMgr::GetNearestDrop(0, both, 0), near);
  EXPECT_EQ(ActorMgr::GetNearestDrop(0, onlyThree, 0), far);
  EXPECT_EQ(ActorMgr::GetNearestDrop(32, both, 0), beyond);  // the preferred one, however far
  near->_picked = true;
  EXPECT_EQ(ActorMgr::GetNearestDrop(0, both, 0), far);
  // A preferred drop already taken is not chased; the search answers instead.
  EXPECT_EQ(ActorMgr::GetNearestDrop(30, both, 0), far);
  beyond->_picked = true;
  EXPECT_EQ(ActorMgr::GetNearestDrop(32, both, 0), far);
  beyond->_picked = false;
  std::vector<DropObj*> out;
  // At this point the drop at 2 is marked as picked and the one at 11 lies beyond the limit of 7,
  // which leaves only the one at 6.
  ActorMgr::GetDrops(both, out, 7);
  EXPECT_EQ(out, (std::vector<DropObj*>{far}));
  // The registry passes a new radius to every drop's sensor.
  DropObj::SetDropDistance(3);
  ActorMgr::ChangeDropsDistance();
  EXPECT_FLOAT_EQ(far->sensorComponent->distance, 3);
}

// The drop searches read the registry's drop table: it must follow removals, pooled reuse,
// a re-announced id and a clear, in order of announcement.
TEST_F(Drops, TheDropTableFollowsTheRegistry) {
  LocalPlayer* lp = Local();
  lp->SetPosition(Vector3(0, 0, 0));
  Run("answers.GetItemNameAndColorQualityByType = {[1] = {'a', 'FFFFFF', 2}}");
  ActorMgr::dropPool = std::make_unique<PoolEx<DropObj>>(false);
  const std::set<int32_t> two{2};
  // The radius of 100 covers every drop made here, so the result shows the table's contents and
  // its order.
  auto reachable = [&] {
    std::vector<uint32_t> out;
    std::vector<DropObj*> drops;
    ActorMgr::GetDrops(two, drops, 100);
    for (DropObj* d : drops) out.push_back(d->globalId());
    return out;
  };
  DropObj* first = Drop(30, 2, 1);
  ASSERT_TRUE(first && Drop(31, 2, 1));
  EXPECT_EQ(ActorMgr::GetAllDropsCount(), 2);
  ASSERT_TRUE(ActorMgr::RemoveActor(30));
  EXPECT_EQ(reachable(), (std::vector<uint32_t>{31}));
  // The object is reused but files itself under its new id, so it now stands behind 31 although it
  // was made first.
  EXPECT_EQ(Drop(32, 2, 1), first);  // from the pool
  EXPECT_EQ(reachable(), (std::vector<uint32_t>{31, 32}));
  ActorMgr::dropPool.reset();
  // Id 31 announced again: the earlier drop leaves, the new one comes last.
  ASSERT_TRUE(Drop(31, 2, 1));
  EXPECT_EQ(reachable(), (std::vector<uint32_t>{32, 31}));
  EXPECT_EQ(ActorMgr::GetAllDropsCount(), 2);
  ActorMgr::Clear();
  EXPECT_EQ(ActorMgr::GetAllDropsCount(), 0);
  EXPECT_EQ(ActorMgr::GetNearestDrop(0, two, 0), nullptr);
}

// The order number is compared before the distance, so distance decides only between drops that
// share a number.
TEST_F(Drops, ANearerDropSelectedLaterLosesToTheEarlierOrderNumber) {
  LocalPlayer* lp = Local();
  lp->SetPosition(Vector3(0, 0, 0));
  Run("answers.GetItemNameAndColorQualityByType = {any = {'a', 'FFFFFF', 2}}");
  DropObj* first = Drop(30, 2, 1);
  first->SetPosition(Vector3(5, 0, 0));
  DropObj* second = Drop(31, 2, 1);
  second->SetPosition(Vector3(3, 0, 0));
  const std::set<int32_t> q{2};
  EXPECT_EQ(first->SelectTargetTurns, second->SelectTargetTurns);
  EXPECT_EQ(ActorMgr::GetNearestDrop(0, q, 0), second);  // one number: the nearest wins
  // Selecting the first drop gives it the number both had, and selecting the second gives that one
  // a higher number. The first then wins at distance 5 over the second at 3.
  ActorMgr::SetCurrentSelectTarget(first);  // takes the shared number; the counter moves on
  ActorMgr::SetCurrentSelectTarget(second);
  ActorMgr::SetCurrentSelectTarget(static_cast<CustomActor*>(nullptr));
  EXPECT_GT(second->SelectTargetTurns, first->SelectTargetTurns);
  EXPECT_EQ(ActorMgr::GetNearestDrop(0, q, 0), first);
}

TEST_F(Drops, ResetWindsTheClipToItsEndAndRemovesIt) {
  DropObj* d = Drop(30, 2, 1, 1);
  Finish(OtherAb(33), kPlain);
  Frame();
  Ref<AnimationClip> clip = MakeRef<AnimationClip>("DropFall", 0.5f);
  ASSERT_TRUE(clipLoads.at(0).arrived(clip.Get()));
  Ref<Animation> anim = d->model->GetComponent<Animation>();
  AnimationState* state = anim->State("DropFall");
  ASSERT_TRUE(state);
  // Reset removes the clip from the animation, so this reference keeps its state alive for reading
  // the sampled time afterwards. The expected 0.5 is the full length of the clip.
  Ref<AnimationState> kept(state);
  d->Reset();
  EXPECT_FLOAT_EQ(kept->sampledTime, 0.5f);  // the final pose stays on the model
  EXPECT_FALSE(anim->HasClip("DropFall"));
  EXPECT_FALSE(anim->isPlaying());
}

// An owning character decides first, then the team or team character, and a drop with none of them
// is open to everybody. Expired protection opens a drop of another team, but one owned by another
// character only if it is team-personal.
TEST_F(Drops, CanPickUpRules) {
  LocalPlayer* lp = Local();
  lp->nCharId = 77;
  lp->SetTeamIdValue(5);
  struct Case {
    const char* what;
    uint64_t charId;
    bool personal;
    uint32_t protect, team;
    uint64_t teamChar;
    bool expected;
  } cases[] = {
      {"own character", 77, false, 5000, 0, 0, true},
      {"other character", 78, false, 0, 0, 0, false},
      {"other character, team-personal, expired", 78, true, 998, 0, 0, true},
      {"other character, team-personal, protected", 78, true, 999, 0, 0, false},
      {"nobody's, expired", 0, false, 998, 6, 0, true},
      {"own team", 0, false, 5000, 5, 0, true},
      {"other team", 0, false, 5000, 6, 0, false},
      {"own team character", 0, false, 5000, 0, 77, true},
      {"other team character", 0, false, 5000, 0, 78, false},
      {"nobody's", 0, false, 5000, 0, 0, true},
  };
  uint32_t id = 30;
  // Local set the server time to 1000 and expiry allows 2 more: 998 + 2 = 1000 is just reached,
  // while 999 + 2 = 1001 is still protected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropObj* d = Drop(id++, 2, 1);
    d->SetDropExt(c.team, c.protect, c.charId, c.teamChar, 0, c.personal ? 1 : 0);
    EXPECT_EQ(lp->CanPickUp(d), c.expected);
  }
  DropObj* picked = Drop(id++, 2, 1);
  // The drop has no owner, so the mark alone must make the player refuse it.
  picked->_picked = true;
  EXPECT_FALSE(lp->CanPickUp(picked));

  // A full bag lets only items below "nAutoPickMaxId" through; a negative limit none.
  std::ifstream in(dir / "data" / "configs" / "global.csv");
  std::stringstream text;
  text << in.rdbuf();
  // The limit itself is excluded: with 1000, item 500 passes and item 1000 does not. With 0
  // nothing passes, not even item 5.
  for (auto [limit, item, expected] : {std::tuple{0, 5u, false}, {1000, 500u, true}, {1000, 1000u, false},
                                       {-1, 5u, false}}) {
    SCOPED_TRACE(limit);
    Replace("configs/global.csv",
            std::regex_replace(text.str(), std::regex("nAutoPickMaxId,[-0-9]*"), "nAutoPickMaxId," + std::to_string(limit)));
    // The player keeps the limit after reading it, so without this each round would go on using
    // the value of the one before.
    lp->_autoPickMaxId = -1;  // read on first use
    lp->SetBagFull(true);
    DropObj* d = Drop(id++, 2, item);
    ASSERT_TRUE(d);
    EXPECT_EQ(lp->CanPickUp(d), expected);
    lp->SetBagFull(false);
    // Emptying the bag tries the pick-up again and may already have marked the drop. CanPickUp is
    // then false, so the mark is accepted as well.
    EXPECT_TRUE(lp->CanPickUp(d) || d->IsPicked());
  }
}

// A drop must not stay hidden and unpickable because its clip is missing. After a failure or the
// time limit it appears, logs one error and lets the waiting removal finish.
TEST_F(Drops, AClipThatFailsOrNeverComesCountsAsPlayed) {
  for (bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "failed load" : "no answer");
    clipLoads.clear();
    const uint32_t id = fails ? 30 : 31;
    DropObj* d = Drop(id, 2, 1, 1);
    Finish(OtherAb(33), kPlain);
    Frame();
    ASSERT_EQ(clipLoads.size(), 1u);
    ActorMgr::RemoveActor(id);  // waits for the drop to appear
    OvyraTest::LogCapture log;
    if (fails) clipLoads[0].failed();
    const float start = Time::time();
    // d may be read throughout this loop, since the pending removal cannot complete before the
    // drop has become pickable and stood for its time.
    for (int i = 0; i < 60 && !d->CanPick(); ++i) Frame();
    EXPECT_TRUE(d->CanPick());
    EXPECT_TRUE(d->gameObject->activeSelf());
    EXPECT_EQ(log.Errors().size(), 1u);
    if (!fails) {
      // Without an answer the wait must last the whole limit. The slack above it allows for time
      // moving in whole frames.
      EXPECT_GE(Time::time() - start, DropObj::kAnimaWaitLimit - 0.01f);
      EXPECT_LE(Time::time() - start, DropObj::kAnimaWaitLimit + 0.21f);
      Ref<AnimationClip> late = MakeRef<AnimationClip>("DropFall", 0.5f);
      EXPECT_FALSE(clipLoads[0].arrived(late.Get()));
    }
    for (int i = 0; i < 20 && ActorMgr::GetActor(id); ++i) Frame();
    EXPECT_FALSE(ActorMgr::GetActor(id));  // the waiting removal completed
  }
}

TEST_F(Drops, ShortOrMistypedNameAnswers) {
  // Null: the title's own colour stays.
  struct Case {
    const char* answer;
    const char* name;
    const char* color;
    int32_t quality;
  } cases[] = {
      {"nil", "", nullptr, 0},
      {"{'Sword'}", "Sword", nullptr, 0},
      {"{'Sword', 'FF00'}", "Sword", nullptr, 0},
      {"{'Sword', 'FF8000AA', 3}", "Sword", "FF8000", 3},
      {"{'Sword', 'FF8000', 3.5}", "Sword", "FF8000", 4},
      {"{5, true, 'x'}", "", nullptr, 0},
      {"{n = 3, nil, nil, 2}", "", nullptr, 2},
  };
  // Made before any answer is set, so its title shows the colour that later drops must keep when
  // the answer brings none.
  const std::string ownColor = Drop(29, 2, 1)->headTitleComp->nameColor;  // no answer yet
  ASSERT_FALSE(ownColor.empty());
  uint32_t id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Run(std::string("answers.GetItemNameAndColorQualityByType = {any = ") + c.answer + "}");
    DropObj* d = Drop(id++, 2, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->headTitleComp->nameText, c.name);
    EXPECT_EQ(d->headTitleComp->nameColor, c.color ? c.color : ownColor);
    EXPECT_EQ(d->Quality, c.quality);
  }
}

TEST_F(Drops, SensorSkipsActorsAHandlerRemoved) {
  Monster* owner = Make(1);
  owner->SetPosition(Vector3(0, 0, 0));
  std::vector<Monster*> near;
  for (uint32_t id : {2u, 3u, 4u}) {
    near.push_back(Make(id));
    near.back()->SetPosition(Vector3(0.5f, 0, 0));
  }
  Ref<SensorComponent> sensor = owner->gameObject->AddComponent<SensorComponent>();
  sensor->SetSensorInfo(owner, 1);
  sensor->SetCheckOption(ActorMgr::CheckOption::eAll);
  std::vector<uint32_t> entered, left;
  // Actor 3 is within reach when the walk starts but is removed by the handler for 2, so it must
  // not be reported. From here on near[1] must not be used, while near[0] and near[2] are actors 2
  // and 4.
  sensor->OnActorEnter = [&](CustomActor* a) {
    entered.push_back(a->globalId());
    if (a->globalId() == 2) ActorMgr::RemoveActor(3);
  };
  sensor->OnActorLeave = [&](CustomActor* a) { left.push_back(a->globalId()); };
  sensor->ManaulUpdate();
  // The owner is one of the actors chosen, at distance 0.
  EXPECT_EQ(entered, (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_TRUE(near[0]->bInSensorList);
  EXPECT_TRUE(sensor->CheckDistance(near[2]));
  // At 1.5 the actor is outside the radius of 1 and leaves, yet CheckDistance still accepts it
  // because its limit is 2.
  near[2]->SetPosition(Vector3(1.5f, 0, 0));
  sensor->ManaulUpdate();
  EXPECT_EQ(left, (std::vector<uint32_t>{4}));
  EXPECT_FALSE(near[2]->bInSensorList);
  EXPECT_TRUE(sensor->CheckDistance(near[2]));  // within twice the radius
  // Disabling forgets without leave calls.
  sensor->SetEnabled(false);
  EXPECT_FALSE(sensor->IsInside(near[0]));
  EXPECT_EQ(left.size(), 1u);
  // A handler that removes the owner: the sensor holds it, the walk ends safely.
  sensor->SetEnabled(true);
  // Switching the sensor off made it forget who was inside, so all remaining actors enter anew,
  // the owner first. Its removal then happens inside the very first call.
  entered.clear();
  sensor->OnActorEnter = [&](CustomActor* a) {
    entered.push_back(a->globalId());
    ActorMgr::RemoveActor(1);
  };
  near[2]->SetPosition(Vector3(0.5f, 0, 0));
  sensor->ManaulUpdate();
  ASSERT_FALSE(entered.empty());
  // Only the first entry is checked, as the test leaves open whether others are still reported
  // after the owner has gone.
  EXPECT_EQ(entered.front(), 1u);
  EXPECT_FALSE(ActorMgr::GetActor(1));
}

}  // namespace

namespace {

// Message 51: a drop's owners and protection time, for drops only.
TEST_F(Drops, TheDropDescriptionMessageSetsOwnersAndProtection) {
  DropObj* d = Drop(30, 2, 1);
  ASSERT_TRUE(d);
  // The fields are written in the order the handler reads them, then the position is set back to 0
  // so that reading starts at the id.
  Game::Network::ByteBuffer b;
  b.WriteUInt(30);
  b.WriteUInt(7);      // team
  b.WriteUInt(1500);   // protection
  // The value fills all eight bytes, so a handler that read only 32 bits or swapped the halves
  // would fail the check below.
  b.WriteULong(0x1122334455667788ull);
  b.WriteULong(99);
  b.WriteByte(1);      // created by the player
  b.WriteByte(1);      // personal to the team
  b.SetReadPosition(0);
  Ref<LogicManager> lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
  LogicMessages::HandlerOf(51)(*lm, b);
  EXPECT_EQ(d->GetTeamId(), 7u);
  EXPECT_EQ(d->GetDropProtectTime(), 1500u);
  EXPECT_EQ(d->GetCharId(), 0x1122334455667788ull);
  EXPECT_EQ(d->GetTeamCharId(), 99u);
  // A short body reads zeros past its end; an id that is no drop changes nothing.
  Game::Network::ByteBuffer other;
  // No actor has id 31, and the body stops after the team. The drop with id 30 must keep team 7
  // and not take the 5.
  other.WriteUInt(31);
  other.WriteUInt(5);
  other.SetReadPosition(0);
  LogicMessages::HandlerOf(51)(*lm, other);
  EXPECT_EQ(d->GetTeamId(), 7u);
}

}  // namespace
