// Mounts and riding along (mount state, swaps, the user's mount command and cool-down, the
// guest on its master's mount) and the look extras (extended parts, footprint model, dress
// footfalls, wing toggles).
#include <limits>

#include "engine/Time.h"
#include "fx/EffectDataProvider.h"
#include "tests/actors/player_scripts.h"

using namespace actor_fixture;

namespace {

using AT = CustomActor::ActionType;

// Records the dismount notices the local player would send.
class Noted : public Player {
 public:
  void sendReleaseMount() override { notes.push_back("release"); }
  void OnEquipMount(bool on) override { notes.push_back(on ? "equip" : "unequip"); }
  std::vector<std::string> notes;
};

class Mounts : public PlayerScripts {
 protected:
  // The local Ref ends with this function, so the returned pointer is valid only while ActorMgr
  // keeps the actor. The look is finished here so that mount tests start from a player with a
  // model.
  Noted* NewNoted(uint32_t id) {
    Ref<Noted> n = MakeRef<Noted>();
    n->gameObject = GameObject::Create("CustomActor");
    n->TF = n->gameObject->transform();
    if (!n->Init(ActorType::ePlayer, id, 3, 0)) return nullptr;
    ActorMgr::AddActor(n.Get());
    n->SetBodyAndWeapon(1, 1, 0, 0, 0, true);
    FinishLooks();
    return n.Get();
  }
  // Mounted on the equipped mount and shown by the idle choice.
  void Ride(Player* p, int32_t mount) {
    p->equipMountId = mount;
    // The order matters: the state change requests the mount's model, FinishLooks delivers it, and
    // only then can the idle choice show it.
    p->UpdateMountState(1, false);
    FinishLooks();
    p->setToIdleAction();
  }
  static float TitleHeight(Player* p) { return p->headTitleComp->offsetPos.y; }
};

TEST_F(Mounts, MountStateSwapsAndRefusals) {
  Noted* p = NewNoted(10);
  ASSERT_TRUE(p);
  p->UpdateMountState(0, false);  // no mount shown: nothing
  EXPECT_TRUE(p->notes.empty());
  p->SetEquipMountId(5, false);  // walking: only stored
  EXPECT_EQ(p->mountId, -1);
  Ride(p, 5);
  ASSERT_TRUE(p->mountShowed);
  // mountId is not the equipped id: equipped 5 leads to mount 50 and equipped 6 to mount 60. The
  // title height tells them apart too, 3.0 against 3.5, with 2.2 on foot.
  EXPECT_EQ(p->mountId, 50);
  EXPECT_FLOAT_EQ(TitleHeight(p), 3.0f);

  p->SetEquipMountId(6, false);  // a swap while riding sends no dismount notices
  EXPECT_TRUE(p->notes.empty());
  EXPECT_EQ(p->mountId, 60);
  EXPECT_FLOAT_EQ(TitleHeight(p), 3.5f);
  FinishLooks();
  p->setToIdleAction();
  // Mount 6 has a born action, which the first idle choice after the swap plays in place of the
  // idle clip.
  EXPECT_EQ(p->currentAction, AT::BornAction);

  p->UpdateMountState(0, false);
  EXPECT_EQ(p->mountId, -1);
  EXPECT_EQ(p->notes, (std::vector<std::string>{"release", "unequip"}));
  EXPECT_FLOAT_EQ(TitleHeight(p), 2.2f);  // body 1 has no model row of its own

  // A mount still loading goes with the dismount too.
  p->UpdateMountState(1, false);
  EXPECT_EQ(p->mountId, 60);
  // The dismount comes while the model is still pending. FinishLooks then delivers the late
  // result, which must not leave a mount model on a walking player.
  p->UpdateMountState(0, false);
  FinishLooks();
  EXPECT_EQ(p->mountId, -1);
  EXPECT_FALSE(p->mountModel);

  // An equipped id without a row is refused, logged once.
  errors.clear();
  p->equipMountId = 9;
  p->UpdateMountState(1, false);
  // The repeated call meets the same missing row and must add no second error, so the list is
  // cleared just before the pair.
  p->UpdateMountState(1, false);
  EXPECT_EQ(p->mountId, -1);
  EXPECT_EQ(errors.size(), 1u);
  p->UpdateHeadTitlePos(true, 0.5f);
  EXPECT_FLOAT_EQ(TitleHeight(p), 2.7f);  // 2.2 without a row, plus the offset
}

TEST_F(Mounts, TheMountCommandAndItsCoolDown) {
  // The cool-down is read from this global, in seconds: a successful command sets canMountTime to
  // the current time plus 3.
  Global("nMountCd", 3);
  Frame();
  Noted* p = NewNoted(10);
  p->equipMountId = 5;
  // Calls also forgets what it returns, so this drops whatever the setup recorded and the next
  // read holds only the command's own calls.
  Calls();
  p->EquipMount(true);
  EXPECT_EQ(p->mountId, 50);
  EXPECT_EQ(Calls(), "ShowMountOpenMsg(true);OnEquipMountMessage()");
  EXPECT_EQ(p->notes, (std::vector<std::string>{"equip"}));
  EXPECT_FLOAT_EQ(p->canMountTime, Time::time() + 3);
  FinishLooks();
  // Dismounting by state leaves the cool-down running, so the next command gets as far as the
  // opening question, is told 3.0 and does not mount.
  p->UpdateMountState(0, false);
  Calls();
  p->EquipMount(true);
  EXPECT_EQ(p->mountId, -1);
  EXPECT_EQ(Calls(), "ShowMountOpenMsg(true);ShowMountCdMessage(3.0)");
  p->EquipMount(false);
  EXPECT_EQ(Calls(), "ShowMountOpenMsg(false)");
  EXPECT_TRUE(p->CanEquipMount(false, false));  // the cool-down is for the command only
  // A false answer from the script vetoes the command. The cool-down is zeroed as well, so it
  // cannot be the reason for the refusal.
  Run("answers.ShowMountOpenMsg = false");
  p->canMountTime = 0;
  p->EquipMount(true);
  EXPECT_EQ(p->mountId, -1);
  Run("answers.ShowMountOpenMsg = nil");
  struct Case {
    int32_t mount;
    bool changing;
    bool want;
  } cases[] = {{5, false, true}, {0, false, false}, {-1, false, false}, {5, true, false}};
  // Equipped ids 0 and -1 both count as no mount, and a model change in progress blocks even a
  // valid id.
  for (const Case& c : cases) {
    p->equipMountId = c.mount;
    p->bChangeModelIng = c.changing;
    EXPECT_EQ(p->CanEquipMount(false, true), c.want) << c.mount << " " << c.changing;
  }
  p->bChangeModelIng = false;
  EXPECT_FALSE(p->IsInEquipState());  // no mount set
}

TEST_F(Mounts, RidingAlong) {
  Player* master = Shown(10);
  Noted* guest = NewNoted(11);
  // The speeds differ so that the test can see the guest take over 5 and later get its own 2 back.
  master->Speed(5);
  guest->Speed(2);
  // The guest has a different mount equipped, so a title height of 3.0 rather than 3.5 proves that
  // the master's mount is used.
  guest->equipMountId = 6;
  Ride(master, 5);
  ASSERT_TRUE(master->mountShowed);
  const std::string rideAb = RideAb(50);
  // The count is taken while only the master rides. The guest borrows the same model object, so
  // one release must follow the dismount, not two.
  const int refs = Refs(rideAb);

  guest->UpdatePlayerDesc(Player::DescType::eFollowRide, 10);
  EXPECT_EQ(master->ride_guest_globalId, 11u);
  EXPECT_EQ(guest->GetFollowRideMasterGlobalId(), 10u);
  EXPECT_EQ(guest->mountModel.Get(), master->mountModel.Get());
  EXPECT_FLOAT_EQ(guest->Speed(), 5);
  EXPECT_FLOAT_EQ(guest->nRevertSpeed, 2);
  EXPECT_FLOAT_EQ(TitleHeight(guest), 3.0f);  // the master's mount, not its own
  // While riding along, the guest's own mount request is ignored even though it has mount 6
  // equipped.
  guest->UpdateMountState(1, false);
  EXPECT_EQ(guest->mountId, -1);
  // A second master is refused; a second speed keeps the first saved one.
  Player* other = Shown(12);
  Ride(other, 6);
  other->SetFollowMasterRide(10);
  EXPECT_EQ(master->ride_guest_globalId, 11u);
  // The guest already runs at the borrowed 5. Saving again would replace the 2 with 5, and the
  // guest would keep the master's speed after getting off.
  guest->SetFollowRideSpeed(7);
  EXPECT_FLOAT_EQ(guest->nRevertSpeed, 2);

  master->SetPosition(Vector3(4, 0, 6));
  EXPECT_FLOAT_EQ(guest->GetPositon().x, 4);
  EXPECT_FLOAT_EQ(guest->GetPositon().z, 6);

  // The master's dismount undoes the whole link: the guest loses the shared model and its master,
  // the master forgets the guest's id, and the guest gets its speed back and sends its own two
  // notices.
  master->UpdateMountState(0, false);
  EXPECT_FALSE(guest->mountModel);
  EXPECT_FALSE(guest->IsFollowMasterRide());
  EXPECT_EQ(master->ride_guest_globalId, 0u);
  EXPECT_FLOAT_EQ(guest->Speed(), 2);
  EXPECT_EQ(guest->notes, (std::vector<std::string>{"release", "unequip"}));
  // Only the master's own release reached the cache.
  EXPECT_EQ(Refs(rideAb), refs - 1);
  // The released model is kept on the cache's free list for reuse.
  EXPECT_EQ(mgr->GetModelCache(rideAb)->Frees->Count(), 1);

  errors.clear();
  // A player that is its own master must be caught: the clear logs the case once. The id is reset
  // afterwards so that teardown does not meet the self-reference.
  guest->ride_master_globalId = 11;
  guest->ClearFollowRideRef();
  EXPECT_EQ(errors, (std::vector<std::string>{"ClearFollowRideRef self self self"}));
  guest->ride_master_globalId = 0;
}

TEST_F(Mounts, AGuestThatGoesAwayIsDroppedByTheMastersNextMove) {
  Player* master = Shown(10);
  Player* guest = Shown(11);
  Ride(master, 5);
  guest->SetFollowMasterRide(10);
  ASSERT_TRUE(master->oGuestRidePlayer);
  ActorMgr::RemoveActor(11);
  Frame();
  // The master's reference to its guest is tested only after this move, since SetPosition is where
  // the master deals with a guest that no longer exists.
  master->SetPosition(Vector3(1, 0, 1));
  EXPECT_FALSE(master->oGuestRidePlayer);
}

TEST_F(Mounts, ExtendedParts) {
  Player* p = Shown(10);
  p->SetJianQiId(0, true);
  EXPECT_TRUE(p->actorExtendPartDic.empty());
  p->SetJianQiId(8, false);  // stored only
  EXPECT_TRUE(p->actorExtendPartDic.empty());
  // The id is the one stored two steps earlier, yet the part must still be built: an unchanged id
  // is no reason to skip when the call asks for a refresh.
  p->SetJianQiId(8, true);
  ASSERT_EQ(p->actorExtendPartDic.count(ActorExtendPartType::eJianQi), 1u);
  const ActorExtendPart& sword = *p->actorExtendPartDic[ActorExtendPartType::eJianQi];
  EXPECT_EQ(sword.commonModelType, CommonModelType::JianQi);
  EXPECT_TRUE(sword.bNoFind);
  EXPECT_EQ(sword.sParentBone, "effect1");
  p->SetAnQiId(3, true);
  const ActorExtendPart& hidden = *p->actorExtendPartDic[ActorExtendPartType::eHiddenWeapon];
  EXPECT_EQ(hidden.commonModelType, CommonModelType::eActorModel);
  EXPECT_FALSE(hidden.bNoFind);
  // The toggles put the id aside and bring it back.
  p->ChangejianqiShowState();
  // The id moves between two fields: hiding puts 8 in the cache and removes the part, showing
  // moves it back and leaves the cache at 0.
  EXPECT_EQ(p->jianqiidCache, 8);
  EXPECT_EQ(p->actorExtendPartDic.count(ActorExtendPartType::eJianQi), 0u);
  p->ChangejianqiShowState();
  EXPECT_EQ(p->jianqiId, 8);
  EXPECT_EQ(p->jianqiidCache, 0);
  EXPECT_EQ(p->actorExtendPartDic.count(ActorExtendPartType::eJianQi), 1u);
  p->ChangeAnQiShowState();
  p->ChangeAnQiShowState();
  EXPECT_EQ(p->hiddenWeaponId, 3);
}

TEST_F(Mounts, FootprintModelGoesBackUnderItsOwnId) {
  EffectDataProvider effects;
  for (uint32_t id : {4u, 5u}) {
    CommonEffectData e;
    e.AssetBundleName = "Props/Effect/foot" + std::to_string(id) + ".prefab";
    e.AssetName = "foot" + std::to_string(id);
    effects.m_effects.Set(id, e);
  }
  DataManager::effectDataProvider = &effects;
  Player* p = Shown(10);
  std::string asset;
  // The tests count references by bundle name, so the names are looked up the same way for both
  // ids.
  const std::string ab4 = ActorMgr::GetCommonModelAssetLocation(CommonModelType::Effect, 4, asset);
  const std::string ab5 = ActorMgr::GetCommonModelAssetLocation(CommonModelType::Effect, 5, asset);
  p->SetFootPrintId(4, true);
  EXPECT_EQ(Refs(ab4), 1);
  p->SetFootPrintId(4, true);
  EXPECT_EQ(Refs(ab4), 1);  // the same id requests nothing
  FinishLooks();
  ASSERT_TRUE(p->footprintModel);
  Transform* t = p->footprintModel->transform();
  EXPECT_EQ(t->parent(), p->TF);
  // A quarter turn about x lays the print flat on the ground.
  EXPECT_NEAR(t->localEulerAngles().x, 90, 1e-3);
  EXPECT_EQ(p->footprintModel->layer(), 0);
  p->SetFootPrintId(5, true);
  FinishLooks();
  // The old print has to be released under id 4, although the player already holds 5. Released
  // under the new id, the first bundle's count would stay at 1 and the second's would be wrong.
  EXPECT_EQ(Refs(ab4), 0);
  EXPECT_EQ(mgr->GetModelCache(ab4)->Frees->Count(), 1);
  EXPECT_EQ(Refs(ab5), 1);
  p->SetFootPrintId(0, true);
  EXPECT_FALSE(p->footprintModel);
  EXPECT_EQ(Refs(ab5), 0);
  // effects lives on this test's stack, so the static pointer to it is cleared before the test
  // returns.
  DataManager::effectDataProvider = nullptr;
}

TEST_F(Mounts, DressFootfallsFollowTheRunCycle) {
  Player* p = Shown(10);
  ActorFootPrint row;
  row.SetFootCount(2);
  // Start times are fractions of one run cycle. With a cycle of 0.8 s, 0.25 falls at 0.2 s and
  // 0.75 at 0.6 s; the last two slots lie beyond the foot count of 2.
  row.StartTime = {0.25f, 0.75f, 0, 0};
  row.EffectId = {900, 901, 0, 0};
  shows.m_runFootPrint[7] = row;
  p->SetDressFootPrintId(7);
  ASSERT_TRUE(p->DressFootPrintInfo);
  p->SetAction(AT::Run, 0, 0, 0, true, false);
  ASSERT_TRUE(p->currentDressFootPrint);
  const float now = Time::time();
  EXPECT_FLOAT_EQ(p->m_fDressStepSoundPlayInterval, 0.8f);
  EXPECT_NEAR(p->m_DressFootStepTime[0], now + 0.2f, 1e-5);
  EXPECT_NEAR(p->m_DressFootStepTime[1], now + 0.6f, 1e-5);
  // An unused slot holds the largest float, so no clock value makes it due.
  EXPECT_EQ(p->m_DressFootStepTime[2], std::numeric_limits<float>::max());
  p->processDressFootPrint(now + 0.1f);
  EXPECT_NEAR(p->m_DressFootStepTime[0], now + 0.2f, 1e-5);
  p->processDressFootPrint(now + 0.21f);
  // At 0.21 the first foot is due and moves on by one cycle, from 0.2 to 1.0, while the second
  // still waits for 0.6.
  EXPECT_NEAR(p->m_DressFootStepTime[0], now + 1.0f, 1e-5);
  EXPECT_NEAR(p->m_DressFootStepTime[1], now + 0.6f, 1e-5);
  p->processDressFootPrint(now + 2.0f);  // both due: one footfall a frame
  // A late footfall skips whole cycles until it lies ahead of the clock: 1.0 becomes 1.8, still
  // behind 2.0, and then 2.6. The second foot keeps its old time and so stays due for the next
  // call.
  EXPECT_NEAR(p->m_DressFootStepTime[0], now + 2.6f, 1e-5);
  EXPECT_NEAR(p->m_DressFootStepTime[1], now + 0.6f, 1e-5);

  // Riding or changed: no footfalls.
  p->SetAction(AT::Run, 2, 0, 0, true, false);
  EXPECT_FALSE(p->currentDressFootPrint);
  // Stopping the footfalls also puts the step times back to 0.
  EXPECT_EQ(p->m_DressFootStepTime[0], 0);
  p->bChangeModel = true;
  p->SetAction(AT::Run, 0, 0, 0, true, false);
  EXPECT_FALSE(p->currentDressFootPrint);
  p->bChangeModel = false;
  p->SetDressFootPrintId(0);
  EXPECT_FALSE(p->DressFootPrintInfo);
  p->SetDressFootPrintId(8);  // no row: no footfalls
  p->SetAction(AT::Run, 0, 0, 0, true, false);
  EXPECT_FALSE(p->currentDressFootPrint);
}

TEST_F(Mounts, TwoWingTogglesRestoreTheIdAndRebuildTwice) {
  Player* p = NewPlayer(10);
  p->SetBodyAndWeapon(1, 1, 0, 1, 0, true);
  FinishLooks();
  const int before = Refs("b/body1");
  p->ChangeWingsShowState();
  // Hiding the wings is a look change, so the body is requested again. The looks are not finished
  // between the toggles, so nothing is released yet and the count grows by one each time.
  EXPECT_EQ(p->wingsId, 0);
  EXPECT_EQ(p->wingidCache, 1);
  EXPECT_EQ(Refs("b/body1"), before + 1);
  p->ChangeWingsShowState();
  EXPECT_EQ(p->wingsId, 1);
  EXPECT_EQ(p->wingidCache, 0);
  EXPECT_EQ(Refs("b/body1"), before + 2);
  FinishLooks();
  EXPECT_EQ(p->animaWings.size(), 2u);
  // Wings follow the player's actions, falling back to "Run" and "Idle".
  p->SetAction(AT::Run, 1, 0, 0, true, false);
  EXPECT_TRUE(p->animaWings[0]->IsPlaying("Run"));
  EXPECT_TRUE(p->animaWings[1]->IsPlaying("Idle"));
}

}  // namespace
