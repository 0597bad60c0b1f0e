// The local player's pick-up rules, the drops within reach, the loot flying to it, and its
// sit-down, gather, dig and fish actions with the script checks they ask.
#include "engine/ParticleSystem.h"
#include "fx/EffectInstance.h"
#include "fx/EffectManager.h"
#include "tests/fx/effect_loads.h"
#include "tests/control/auto_fixture.h"

namespace {

using namespace auto_fixture;

class PickUp : public AutoPlay {};

// The character at position n of the flags, counted from one, decides quality n for kind 1: with
// "0110" qualities 2 and 3 pass, while 4 lies past the end and fails. A character such as 'x'
// counts as off. Kind 2 passes even with empty flags.
TEST_F(PickUp, FlagsEnableQualitiesFromOneAndOnlyItemsAreFiltered) {
  struct Case {
    const char* flags;
    uint8_t kind;
    int32_t quality;
    bool passes;
  };
  const Case cases[] = {
      {"", 1, 1, false}, {"", 2, 1, true},     {"0110", 1, 1, false}, {"0110", 1, 2, true},
      {"0110", 1, 3, true}, {"0110", 1, 4, false}, {"1x1", 1, 2, false}, {"1x1", 1, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flags) + " " + std::to_string(c.kind) + "/" + std::to_string(c.quality));
    // A drop id is planted so that the zero read back shows SetPickUpTypes letting go of the
    // chosen drop along with the old flags.
    local->m_AutoPickUpDropId = 5;
    local->SetPickUpTypes(c.flags);
    EXPECT_EQ(local->m_AutoPickUpDropId, 0u);
    EXPECT_EQ(local->InPickUpType(c.kind, c.quality), c.passes);
  }
}

TEST_F(PickUp, AFullBagAndTheProtectionTime) {
  DropObj* d = Drop(60, Vector3(0, 0, 0));
  ASSERT_TRUE(d);
  struct Case {
    int32_t limit;
    bool full, pickable;
  };
  // With a full bag the item id must lie below the limit: id 1 fails at limits 0 and 1 and passes
  // at 2. With room in the bag the limit has no say, so -1 passes.
  for (const Case c : {Case{0, true, false}, Case{-1, true, false}, Case{1, true, false}, Case{2, true, true},
                       Case{-1, false, true}}) {
    SCOPED_TRACE(c.limit);
    Global("nAutoPickMaxId", c.limit);
    // Puts the player's held limit back to -1 so that the row works with the global value just
    // written, not with the one from the row before.
    local->_autoPickMaxId = -1;
    local->bagFull = c.full;
    EXPECT_EQ(local->CanPickUp(d), c.pickable);  // the drop's item id is 1
  }
  local->bagFull = false;
  // Another team's drop opens to everyone at protection + 2, and not a unit earlier; another
  // owner's drop that is not team-personal never does.
  struct Owner {
    uint64_t charId;
    uint8_t personal;
    uint32_t protect;
    bool pickable;
  };
  // The turn between 998 and 999 places the clock at 1000, since 998 + 2 = 1000 has been reached
  // and 999 + 2 = 1001 has not. Owner 77 with personal 0 is refused even at protection 0.
  for (const Owner o : {Owner{0, 0, 998, true}, Owner{0, 0, 999, false}, Owner{77, 0, 0, false},
                        Owner{77, 1, 998, true}, Owner{77, 1, 999, false}}) {
    SCOPED_TRACE(o.protect);
    d->SetDropExt(5, o.protect, o.charId, 0, 0, o.personal);
    d->_picked = false;
    EXPECT_EQ(local->CanPickUp(d), o.pickable);
  }
}

TEST_F(PickUp, PickAllDropWithDistanceZeroUsesTheDropsPickDistance) {
  local->SetPickUpTypes("1");
  Drop(60, Vector3(1, 0, 0));
  Drop(61, Vector3(3, 0, 0));
  Drop(62, Vector3(0.5f, 0, 0), 2);  // a quality not enabled
  struct Case {
    float distance;
    size_t found;
  };
  // Zero finds the drop at 1 but not the one at 3, and 5 finds both. The drop at 0.5 adds to none
  // of the counts, because its quality 2 is not enabled by "1".
  for (const Case c : {Case{0, 1}, Case{5, 2}, Case{0.5f, 0}}) {
    SCOPED_TRACE(c.distance);
    std::vector<DropObj*> drops;
    local->PickAllDrop(drops, c.distance);
    EXPECT_EQ(drops.size(), c.found);
  }
}

TEST_F(PickUp, ADropWithinReachIsPickedAtOnce) {
  local->SetPickUpTypes("1");
  DropObj* d = Drop(60, Vector3(1, 0, 0));
  // Reading the log empties it, so the search below sees just what the pick-up call adds.
  Calls();
  EXPECT_TRUE(local->AutoPickUpAndCollect());
  EXPECT_NE(Calls().find("PlayerPickDrop(60)"), std::string::npos);
  EXPECT_TRUE(d->IsPicked());
  EXPECT_TRUE(paths.empty());
}

TEST_F(PickUp, SittingAsksTheScriptAndDismountsWhenSeated) {
  local->Sitdown();
  EXPECT_EQ(Calls(), "CheckCanSit()");
  EXPECT_FALSE(local->HasPlayerState(PlayerState::eSitdown)) << "no answer refuses";
  Run("answers.CheckCanSit = true");
  local->calls.clear();
  local->Sitdown();
  EXPECT_TRUE(local->HasPlayerState(PlayerState::eSitdown));
  EXPECT_EQ(Calls(), "CheckCanSit();CBattleModule.OnSitdown()");
  EXPECT_NE(std::find(local->calls.begin(), local->calls.end(), "stop 1"), local->calls.end());

  local->mountShowed = true;
  local->mountId = 3;
  local->Sitdown();
  EXPECT_LE(local->mountId, 0) << "the mount is put away";
  EXPECT_EQ(Calls(), "") << "seated: only the mount goes";

  // In fight state following stops but the player stays standing.
  local->playerState = 0;
  local->ResetFightOverTime(6);
  local->Sitdown();
  EXPECT_FALSE(local->HasPlayerState(PlayerState::eSitdown));
}

TEST_F(PickUp, FishingAgainWithTheSameValueIsIgnored) {
  Run("answers.CheckCanFish = true");
  local->Fish(2);
  EXPECT_TRUE(local->HasPlayerState(PlayerState::eFish));
  EXPECT_EQ(local->GetStateValue(), 2);
  EXPECT_EQ(Calls(), "CheckCanFish();CBattleModule.OnFish(2)");
  // The repeat returns before the script is asked, whereas Fish(3) during fishing asks again and
  // replaces the value.
  local->Fish(2);
  EXPECT_EQ(Calls(), "");
  local->Fish(3);
  EXPECT_EQ(local->GetStateValue(), 3);
  EXPECT_EQ(Calls(), "CheckCanFish();CBattleModule.OnFish(3)");
  local->setNextFishAct(4);
  EXPECT_EQ(local->getNextFishAct(), 4u);
  EXPECT_EQ(local->NextFishAct(), 4);

  Run("answers.CheckCanFish = 1");  // only true is a yes
  local->playerState = 0;
  local->Fish(5);
  EXPECT_FALSE(local->HasPlayerState(PlayerState::eFish));
}

TEST_F(PickUp, GatheringPausesAutoFightAndDiggingOnlyStops) {
  local->CollectionDo();
  EXPECT_TRUE(local->HasPlayerState(PlayerState::eCollect));
  EXPECT_EQ(Calls(), "ReqSyncCollectionDo()");
  local->CollectionDo();
  EXPECT_EQ(Calls(), "");
  local->StartAutoFight(std::nullopt);
  local->m_fAutoFightTick = 0;
  // -1 is a marker: finding it unchanged after processAutoFight shows that the gather state ended
  // the pass before this field was filled.
  local->nAutoFightReturnDistance = -1;
  local->processAutoFight();
  EXPECT_EQ(local->nAutoFightReturnDistance, -1);

  local->calls.clear();
  local->Dig();
  EXPECT_NE(std::find(local->calls.begin(), local->calls.end(), "stop 1"), local->calls.end());
  EXPECT_FALSE(local->HasPlayerState(PlayerState::eDig)) << "the server sets the dig state";
}

TEST_F(PickUp, AStrikeSelectsTheAttackerWhenNothingIsSelected) {
  Monster* wolf = Add(50, ActorType::eMonster, Vector3(0, 0, 3));
  Monster* bear = Add(51, ActorType::eMonster, Vector3(0, 0, 4));
  // The qualified call runs LocalPlayer's own Struck even if the fixture's player overrides it.
  // The bear's later strike leaves the wolf selected.
  local->LocalPlayer::Struck(wolf, 5, false, false, DamageSource::eStruck);
  EXPECT_EQ(ActorMgr::SelectedTarget, wolf->globalId());
  local->LocalPlayer::Struck(bear, 5, false, false, DamageSource::eStruck);
  EXPECT_EQ(ActorMgr::SelectedTarget, wolf->globalId());
}

class Flying : public AutoPlay {
 protected:
  void SetUp() override {
    AutoPlay::SetUp();
    dir.Write("data/configs/effect/effect.csv", "Id:UInteger16,AssetBundleName,AssetName\n700,fx/loot.prefab,loot\n");
    rows = std::make_unique<EffectDataProvider>();
    rows->Load();
    DataManager::effectDataProvider = rows.get();
    // Loads are held rather than finished at once, so a test can look at the player between the
    // request and ArriveAll.
    fx->loadAsset = [this](const std::string&, const std::string&,
                           std::function<void(const ResourceManager::Objects&)> done) {
      loads.push_back(std::move(done));
    };
  }
  void TearDown() override {
    // Flying effects go first, while what the base fixture set up still exists; then the held
    // callbacks are let go.
    local->ClearFlyEffect();
    loads.clear();
    AutoPlay::TearDown();
  }
  void ArriveAll() { effect_loads::ArriveAll(loads); }
  std::unique_ptr<EffectDataProvider> rows;
  std::vector<std::function<void(const ResourceManager::Objects&)>> loads;
};

TEST_F(Flying, LootFliesFromBeyondOneAndArrives) {
  local->AddEffectFlyToPlay(Vector3(0.5f, 0, 0.5f), 700);
  ArriveAll();
  EXPECT_TRUE(local->FlyEfxList.empty()) << "from within 1 nothing plays";

  Monster* chest = Add(52, ActorType::eMonster, Vector3(0, 0, 6));
  local->AddEffectFlyToPlayByGlobalId(52, 700);
  local->AddEffectFlyToPlayByGlobalId(99, 700);  // no such actor
  // The chest is hidden by the request itself, before the effect's asset has come. The single
  // entry below shows that the unknown id 99 added none.
  EXPECT_FALSE(chest->IsVisible());
  ArriveAll();
  ASSERT_EQ(local->FlyEfxList.size(), 1u);
  for (int i = 0; i < 100 && !local->FlyEfxList.empty(); ++i) Frame();
  EXPECT_TRUE(local->FlyEfxList.empty()) << "arrived";

  local->AddEffectFlyToPlay(Vector3(0, 0, 8), 700);
  ArriveAll();
  ASSERT_EQ(local->FlyEfxList.size(), 1u);
  // This reference keeps the instance alive after the list is emptied, so its state can still be
  // read.
  Ref<EffectInstance> e = local->FlyEfxList[0]->effect;
  local->ClearFlyEffect();
  EXPECT_TRUE(local->FlyEfxList.empty());
  EXPECT_EQ(e->State(), LoadState::Destoryed);
}

}  // namespace
