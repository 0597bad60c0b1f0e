// The local player's change show, special skill, mount operations and status display.
#include <algorithm>
#include <cmath>

#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "skills/BattleModule.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/TextFormat.h"
#include "skills/SkillModule.h"
#include "ui/PanelFloatTip.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// A missing row reads as 0 and is reported once; a negative one as 0 too, so that the
// seconds handed on never wrap.
LogOnce<std::string> gChangeMissingRows("change show's missing global rows", ProcessState::Layer::World);

// A negative cache means unread. Here a missing row is stored as 0 and not looked up again, so the
// first call should come after the global rows are loaded. A row of 60 gives 60, a row of -5 gives
// 0.
int32_t LazyRow(int32_t& cache, const char* name) {
  if (cache >= 0) return cache;
  const GlobalInfo* g = DataManager::globalDataProvider ? DataManager::globalDataProvider->GetGlobalInfo(name) : nullptr;
  if (!g) {
    if (gChangeMissingRows.First(name)) Debug::LogError(Format("LocalPlayer: global row {0} is missing, 0 is used", name));
  }
  cache = g ? std::max(g->IntegerValue, 0) : 0;
  return cache;
}
}  // namespace

int32_t LocalPlayer::nChangeShowCDConst() { return LazyRow(_nChangeShowCDConst, "nChangeShowCD"); }
int32_t LocalPlayer::nChangeShowWaitCDConst() { return LazyRow(_nChangeShowWaitCDConst, "nChangeShowWaitCD"); }

// ----- change show -----

bool LocalPlayer::SelfChangeShow(bool autoFlag) {
  // autoFlag marks a change not asked for by a key; it also needs the automatic switch in
  // ActorMgr.
  if (autoFlag && !ActorMgr::autoChangeShow) return false;
  if (ControlRefer() < 0 || !bOpenChangeShow) return false;
  const float now = Time::time();
  // Three separate limits: the change's own cool-down, the wait after it, and the short tick that
  // spaces out attempts.
  if (now <= nChangeShowCD || now <= nChangeShowWaitCD || now < nSelfChangeShowTick) return false;
  nSelfChangeShowTick = now + 0.3f;
  // The mount is put away before the shape changes.
  SetMountId(0);
  const uint32_t showCD = static_cast<uint32_t>(nChangeShowCDConst());
  // The wait includes the show time, as both are counted from now: rows of 60 and 30 give 60 for
  // the change and 90 for the wait.
  const uint32_t waitCD = showCD + static_cast<uint32_t>(nChangeShowWaitCDConst());
  // The new shape and both cool-downs are set locally at once, and the message to the server
  // follows without waiting for an answer.
  SetChangeModelId(nToChangeMonId, nToChangeWeapon, nToChangeWings, showCD, waitCD, true);
  BattleModule::SendChangeShow(nToChangeMonId);
  return true;
}

// Goes through the automatic path, so the switch in ActorMgr applies here too.
bool LocalPlayer::TryToChangeShow() {
  if (!bOpenChangeShow || IsChangeRoleStateIng()) return false;
  return SelfChangeShow(true);
}

void LocalPlayer::SetChangeMonData(uint32_t monId, uint32_t weaponId, uint32_t wingsId) {
  // The changed-shape skill list belongs to the shape it was given for.
  ClearAutoReleaseSkillSlot();
  nToChangeMonId = static_cast<uint16_t>(monId);
  nToChangeWeapon = static_cast<uint16_t>(weaponId);
  nToChangeWings = static_cast<uint16_t>(wingsId);
}

void LocalPlayer::SetChangeModelId(uint16_t monId, uint16_t weaponId, uint16_t wingsShowId, uint32_t showCD,
                                   uint32_t waitCD, bool update) {
  // Read before the base call, which takes over the new shape; the controller is told below only
  // when the shape really differs.
  const uint16_t before = nChangeMonId;
  Player::SetChangeModelId(monId, weaponId, wingsShowId, showCD, waitCD, update);
  // Going back to the player's own shape, with monId 0, does not start this cool-down again.
  if (showCD != 0 && monId != 0) nChangeShowCD = Time::time() + static_cast<float>(showCD);
  // Has to come before the state is set below: SetChangeShowWaitCD switches the show state off,
  // and for a new shape the last call must switch it on.
  if (waitCD != 0) SetChangeShowWaitCD(waitCD);
  if (monId != before)
    if (ActorController* hud = GetActorController()) hud->SetShowState(monId != 0);
}

void LocalPlayer::SetChangeShowWaitCD(uint32_t waitCD) {
  // A wait of 0 clears the limit instead of counting from now.
  nChangeShowWaitCD = waitCD == 0 ? 0 : Time::time() + static_cast<float>(waitCD);
  if (ActorController* hud = GetActorController()) hud->SetShowState(false);
}

void LocalPlayer::onChangeModelLoaded(GameObject* new_model, int32_t modelId) {
  Player::onChangeModelLoaded(new_model, modelId);
  // Held back while onChangePlayerLoaded runs its base, which may come through here; that method
  // then decides on the skill itself, so it is not started twice.
  if (!changePlayerLoading_) StartChangeModelSkill();
}

void LocalPlayer::onChangePlayerLoaded(GameObject* new_model, int32_t modelId) {
  // Taken before the base call, which can alter bChangeModel. The skill belongs to entering a
  // changed shape, so a player already changed does not start it again.
  const bool wasChanged = bChangeModel;
  changePlayerLoading_ = true;
  Player::onChangePlayerLoaded(new_model, modelId);
  changePlayerLoading_ = false;
  if (!wasChanged) StartChangeModelSkill();
}

bool LocalPlayer::StartChangeModelSkill() {
  SkillModule* skills = skillModule();
  return skills && skills->StartSkillHit(kChangeModelSkillSlot);
}

void LocalPlayer::OnRestChangeModel() {
  // Remounts a player who is still on a path and wanted to ride. As OnMountOperater toggles, the
  // mountShowed test is what makes sure this mounts and does not dismount.
  if (!mountShowed && tryMount && UnderPathing() && CanEquipMount(false, false)) OnMountOperater();
}

// ----- mounts -----

void LocalPlayer::OnMountOperater() {
  // No mount change while riding along with a master, in a changed shape, or while that shape is
  // loading.
  if (IsFollowMasterRide() || bChangeModel || bChangeModelIng) return;
  if (mountShowed)
    SetMountId(0);
  else
    EquipMount(true);
}

void LocalPlayer::SetMountId(uint16_t id) {
  Player::SetMountId(id);
  // Dismounting leaves the footprint row of the last mount in place.
  if (id == 0) return;
  const ActorShowDataProvider* shows = DataManager::actorShowDataProvider;
  mountFootPrintInfo = shows ? shows->GetFootPrintInfo(3, id) : nullptr;
}

void LocalPlayer::OnEquipMount(bool mounted) { LogicManager::SetMiddleCameraDistanceDiff(mounted ? -1.5f : 0); }

void LocalPlayer::sendReleaseMount() { Util::PCallMethod("", "OnReleaseMountMessage"); }

// ----- special and passive skills -----

bool LocalPlayer::SelfUseSpecialSkill(bool autoFlag) {
  if (autoFlag && !ActorMgr::autoSpecialSkill) return false;
  // Sends the request without starting a cool-down; SpecialSkillCD is set through
  // SetSpecialSkillCd.
  if (ControlRefer() < 0 || Time::time() <= SpecialSkillCD || SpecialSkillId <= 0) return false;
  BattleModule::SendSpecialSkillAttack(static_cast<int16_t>(SpecialSkillId));
  return true;
}

void LocalPlayer::SetSpecialSkillCd(uint32_t seconds) {
  // -1 lies below every clock time, so the skill is free even at time 0, where a stored 0 would
  // still fail the test.
  SpecialSkillCD = seconds == 0 ? -1 : Time::time() + static_cast<float>(seconds);
}

void LocalPlayer::OnFirePassiveSkill(uint32_t skillId) {
  if (skillId == 0) return;
  // A range of 0 or less gives no scatter and skips the random call.
  const int32_t r1 = nFireSkillRandomRangeX > 0 ? Random::Range(0, nFireSkillRandomRangeX) : 0;
  const int32_t r2 = nFireSkillRandomRangeY > 0 ? Random::Range(0, nFireSkillRandomRangeY) : 0;
  const int32_t a = nFireSkillRandomAngle > 0 ? Random::Range(0, nFireSkillRandomAngle) : 0;
  const double pi = std::acos(-1.0);
  const double dx = nFireSkillDistanceX;
  // The angle is measured from the vertical, so dy is dx divided by its tangent. With dx 100, an
  // angle of 0 gives 30 degrees and a dy of about 173; an angle of 15 gives 45 degrees and 100.
  // The added 30 keeps an angle of 0 from dividing by zero.
  const double dy = dx / std::tan((a + 30) * pi / 180.0);
  const Vector3 pos(static_cast<float>(nFireSkillOffsetX + r1), static_cast<float>(nFireSkillOffsetY + r2), 0);
  const Vector3 dir(static_cast<float>(dx), static_cast<float>(dy), 0);
  PanelFloatTip::Show(FloatTipType::eFireSkill, pos, dir, skillId, NumTextType::eRed, false, 1);
}

void LocalPlayer::BreakPassiveSkillIndex(uint32_t index, uint32_t& skillId, uint32_t& level) {
  // Skill and level are packed into one number, the level in the last two digits: 100312 splits
  // into skill 1003 and level 12. Levels of 100 and above do not fit.
  skillId = index / 100;
  level = index - skillId * 100;
}

// ----- status display -----

void LocalPlayer::SetNewLevel(uint16_t newLevel) {
  SetLevel(newLevel);
  if (ActorController* hud = GetActorController()) hud->SetLevel(newLevel);
}

void LocalPlayer::PlayLevelUpEffect() { PlayEffect(kLevelUpEffect, false, Vector3(), nullptr, false); }

void LocalPlayer::ShowExp(int64_t exp) {
  Vector3 pos = GetPositon();
  // The text starts at the head title when there is one, or else at the player's position, and
  // half a unit higher in both cases.
  if (headTitleComp) pos = pos + headTitleComp->GetOffset();
  pos.y += 0.5f;
  PanelFloatTip::Show(FloatTipType::eExp, pos, Vector3(), exp, NumTextType::eGreen, false, 1);
}

void LocalPlayer::SetHpBarColor() {
  if (!headTitleComp) return;
  HpBarType type = HpBarType::eGreen;
  // Yellow marks a player in a team, except in camp mode, where the bar stays green.
  if (userBattleMode != BattleMode::eCamp && playerTeamId != 0) type = HpBarType::eYellow;
  headTitleComp->SetHpBarColor(type);
}

void LocalPlayer::onUserBattleModeChanged(bool initiative) {
  CustomActor::onUserBattleModeChanged(initiative);
  // The scripts hear of the mode only when the change was not the player's own initiative.
  if (!initiative)
    Util::PCallMethod("CBattleModule", "SetUserBattleMode",
                      Util::ScriptArgs{Box(static_cast<int32_t>(userBattleMode))});
  // Bar colours depend on the battle mode, so all of them are redone, and the effect on the
  // selected actor is refreshed with them.
  ActorItor::UpdateAllActorHPBarColor();
  if (ActorMgr::SelectedTarget != 0)
    if (CustomActor* selected = ActorMgr::GetActor(ActorMgr::SelectedTarget)) selected->UpdateSelectedEffect();
}

void LocalPlayer::OnPlayPlot() {
  if (ActorController* hud = GetActorController()) hud->CheckTranfer(false);
}

}  // namespace OvyraExtend
