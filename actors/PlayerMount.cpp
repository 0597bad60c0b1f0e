// The player's equipped mount, mounting and dismounting, the user's mount checks and the
// riding-along relation, in which a guest borrows its master's mount model.

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/ScriptAnswers.h"
#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "framework/Util.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr float kNoMountRowHeight = 2.2f;
// A ride-along chain longer than this is a loop in the server's data.
constexpr int kMaxRideChain = 16;

float MountCd() {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  const GlobalInfo* i = g ? g->GetGlobalInfo("nMountCd") : nullptr;
  return i ? static_cast<float>(i->IntegerValue) : 0.0f;
}

bool ScriptYes(const char* func, Ref<Object> arg) {
  return ScriptAnswers::ToBool(ScriptAnswers::At(ScriptAnswers::Values(Util::PCallMethod("", func, Util::ScriptArgs{arg})), 0));
}
}  // namespace

const MountFacadeInfo* Player::MountRow(int32_t id) {
  const MountDataProvider* p = DataManager::mountDataProvider;
  return p ? p->GetMountFacadeInfoById(id) : nullptr;
}

namespace {
LogOnce<int32_t> gMountsWithoutRow("mounts without a facade row", ProcessState::Layer::World);
}  // namespace

// Returns 0 for an id without a row, which callers take as a reason not to mount; such an id is
// logged once, not on each attempt.
uint16_t Player::equippedMountModel() {
  if (const MountFacadeInfo* row = MountRow(equipMountId)) return static_cast<uint16_t>(row->nModel);
  if (gMountsWithoutRow.First(equipMountId))
    Debug::LogError(Format("Player: mount {0} has no mount-facade row; not mounted", equipMountId));
  return 0;
}

void Player::SetEquipMountId(int32_t id, bool) {
  equipMountId = id;
  if (!mountShowed) return;
  const uint16_t next = equippedMountModel();
  if (next == 0) return;
  // Set before SetMountId(0), since releaseMount and releaseFollowMount read this flag to tell a
  // swap from a dismount; on a swap they send no release, leave the title alone and skip
  // OnEquipMount(false).
  refreshEquipedMount = true;
  SetMountId(0);
  SetMountId(next);
}

// State 1 mounts and any other value dismounts. A guest, or a player whose mount is already shown,
// ignores state 1.
void Player::UpdateMountState(uint16_t state, bool) {
  if (state == 1) {
    if (IsFollowMasterRide() || mountShowed) return;
    const uint16_t m = equippedMountModel();
    if (m == 0) return;
    SetMountId(m);
    UpdateHeadTitlePos(true, 0);
    Debug::Log(Format("player {0} mounts {1} (model {2})", globalId_, equipMountId, m));
    return;
  }
  // A mount still loading goes too, or it would be shown after the dismount.
  if (mountShowed || mountId >= 0) {
    SetMountId(0);
    UpdateHeadTitlePos(false, 0);
  }
}

void Player::EquipMount(bool showMessages) {
  if (mountId >= 0 || !CanEquipMount(showMessages, true)) return;
  const uint16_t m = equippedMountModel();
  if (m == 0) return;
  SetMountId(m);
  Util::PCallMethod("", "OnEquipMountMessage", std::nullopt);
  // With nMountCd 3, mounting at time 10 sets 13. CanEquipMount compares with a strict >, so 13
  // itself is still refused, and at 12.5 the script is told that 0.5 remains.
  canMountTime = Time::time() + MountCd();
  tryMount = false;
  OnEquipMount(true);
}

// The operation flag adds the script's consent and the cooldown for a real attempt; IsInEquipState
// passes false and so stays silent. The script is asked after the jump and model checks but before
// the equipped id is tested, so it may be asked about a player without a mount.
bool Player::CanEquipMount(bool showMessages, bool operation) {
  if (IsJumping() || bChangeModel || bChangeModelIng) return false;
  if (operation && !ScriptYes("ShowMountOpenMsg", Box(showMessages))) return false;
  if (equipMountId < 1 || IsDie()) return false;
  if (IsAttacking()) return false;
  if (!operation) return true;
  const float now = Time::time();
  if (now > canMountTime) return true;
  if (showMessages) Util::PCallMethod("", "ShowMountCdMessage", Util::ScriptArgs{Box(canMountTime - now)});
  return false;
}

bool Player::IsInEquipState() { return mountId >= 0 && CanEquipMount(false, false); }

void Player::releaseMount() {
  if (IsFollowMasterRide()) {
    ClearFollowRideRef();
    return;
  }
  CustomActor::releaseMount();
  if (refreshEquipedMount) return;
  sendReleaseMount();
  UpdateHeadTitlePos(false, 0);
  OnEquipMount(false);
}

// When mounted, the row's nHeight takes the place of the body height and is not added to it. A
// guest is measured by its master's mount, or by its own equipped id if the master cannot be
// found.
void Player::UpdateHeadTitlePos(bool mounted, float offset) {
  float h;
  if (mounted) {
    int32_t id = equipMountId;
    if (IsFollowMasterRide())
      if (Player* master = ActorMgr::GetActor<Player>(ride_master_globalId)) id = master->equipMountId;
    const MountFacadeInfo* row = MountRow(id);
    h = row ? row->nHeight : kNoMountRowHeight;
  } else {
    h = GetBodyHeight();
  }
  RefreshHeadTitleOffsetPos(h + offset);
}

void Player::updateActorModuleTransform() {
  CustomActor::updateActorModuleTransform();
  for (auto& [kind, part] : actorExtendPartDic)
    if (part) part->UpdateActorExtTransform(mountShowed);
  // Repeated on each transform update while mounted, so a guest who appears after the mount was
  // shown is still picked up.
  if (mountShowed) OnUpdateMountRide();
}

// ----- riding along -----

void Player::SetFollowMasterRide(uint32_t masterId) {
  Player* master = masterId == globalId_ ? nullptr : ActorMgr::GetActor<Player>(masterId);
  if (!master || master->ride_guest_globalId != 0) return;
  // Must precede OnUpdateMountRide, which finds the guest through this id.
  master->ride_guest_globalId = globalId_;
  master->OnUpdateMountRide();
  ride_master_globalId = masterId;
  // UpdateHeadTitlePos looks up the master's mount through ride_master_globalId, which was not yet
  // set when onMountMasterLoaded may have placed the title, so it is placed again here.
  UpdateHeadTitlePos(true, 0);
  Debug::Log(Format("player {0} rides along with {1}", globalId_, masterId));
}

void Player::AddRideGuestPlayer(uint32_t guestId) {
  ride_guest_globalId = guestId;
  OnUpdateMountRide();
}

// Does nothing until both the guest's id and this player's mount are there. Later runs only
// refresh the guest's reference, position and speed, as onMountMasterLoaded returns once the guest
// has a live mount.
void Player::OnUpdateMountRide() {
  if (ride_guest_globalId == 0 || !Alive(mountModel)) return;
  Player* guest = ActorMgr::GetActor<Player>(ride_guest_globalId);
  oGuestRidePlayer = Ref<Player>(guest);
  if (!guest || guest == this) return;
  guest->onMountMasterLoaded(mountModel.Get());
  const Vector3 here = GetPositon();
  guest->SetPosition(here);
  guest->SetFollowRidePlayerPos(here, Speed());
}

void Player::onMountMasterLoaded(GameObject* mount) {
  if (Alive(mountModel) || !Alive(mount)) return;
  m_MountAnimation = mount->GetComponent<Animation>();
  SetEnableAnimation(m_MountAnimation.Get(), true);
  mountModel = Ref<GameObject>(mount);
  ActorMgr::ApplyShadow(this);
  ApplyQuality(globalId_, mount);
  loadLineEffect();
  mountShowed = false;
  UpdateHeadTitlePos(true, 0);
}

void Player::_SetPosition(Vector3 p) {
  CustomActor::_SetPosition(p);
  if (!oGuestRidePlayer) return;
  if (oGuestRidePlayer->IsDestroyed()) {
    oGuestRidePlayer = nullptr;
    return;
  }
  oGuestRidePlayer->SetFollowRidePlayerPos(p, Speed());
}

void Player::SetDirection(Vector3 dir, bool immediately) {
  CustomActor::SetDirection(dir, immediately);
  if (oGuestRidePlayer && !oGuestRidePlayer->IsDestroyed()) oGuestRidePlayer->SetDirection(dir, immediately);
}

void Player::StartRemoteMove(Vector3 target, float acceleratorTime, bool initiative) {
  if (IsFollowMasterRide()) return;
  if (oGuestRidePlayer && !oGuestRidePlayer->IsDestroyed())
    oGuestRidePlayer->StartRemoteFollowMove(target, acceleratorTime, initiative);
  CustomActor::StartRemoteMove(target, acceleratorTime, initiative);
}

void Player::SetFollowRidePlayerPos(Vector3 pos, float speed) {
  SetFollowRideSpeed(speed);
  SetPosition(pos);
}

void Player::SetFollowRideSpeed(float speed) {
  // Only the first call saves the guest's own speed: 5 beside a master at 8 and then 9 stays saved
  // as 5. Without the test the second call would save 8.
  if (nRevertSpeed <= 0) nRevertSpeed = Speed();
  Speed(speed);
}

void Player::releaseFollowMount() {
  if (Alive(mountModel)) {
    if (mountShowed) {
      // Cleared before the update, so the actor parts are told of an unmounted player and
      // OnUpdateMountRide is not run.
      mountShowed = false;
      updateActorModuleTransform();
    }
    // The borrowed mount stays the master's: nothing goes back to the cache here.
    if (nRevertSpeed > 0) Speed(nRevertSpeed);
    nRevertSpeed = 0;
    mountNeedUnload = -1;
    mountModel = nullptr;
    m_MountAnimation = nullptr;
    if (currentAction == ActionType::Run) playRunAction();
  }
  if (!refreshEquipedMount) {
    sendReleaseMount();
    UpdateHeadTitlePos(false, 0);
    OnEquipMount(false);
  }
  ride_master_globalId = 0;
}

// Walks from this player up through its masters and parts each one from its guest. Take guest 7 on
// master 3: step 0 finds no guest on 7 and moves to 3; step 1 clears the link on 3 and calls
// releaseFollowMount on 7; 3 has no master, so the walk ends.
void Player::ClearFollowRideRef() {
  Ref<Player> p(this);
  for (int step = 0; p && step < kMaxRideChain; ++step) {
    if (p->ride_guest_globalId != 0) {
      Ref<Player> guest = p->oGuestRidePlayer ? p->oGuestRidePlayer : Ref<Player>(ActorMgr::GetActor<Player>(p->ride_guest_globalId));
      // Both links are cut before releaseFollowMount runs, so nothing it calls can reach the guest
      // through the master. A guest that by now names another master is left as it is.
      p->oGuestRidePlayer = nullptr;
      p->ride_guest_globalId = 0;
      if (guest && guest != p && guest->ride_master_globalId == p->globalId_) guest->releaseFollowMount();
    }
    if (p->ride_master_globalId == 0) return;
    if (p->ride_master_globalId == p->globalId_) {
      Debug::LogError("ClearFollowRideRef self self self");
      return;
    }
    p = Ref<Player>(ActorMgr::GetActor<Player>(p->ride_master_globalId));
  }
}

}  // namespace OvyraExtend
