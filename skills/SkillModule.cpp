/*
 * Runs an actor's skills from slot to cast: it keeps which skill sits in which slot, picks a
 * target, checks that a cast is allowed, steps through combo postures and times cool-downs. The
 * normal, slot and rush entries aim first and then go through StartAttack, which hands the posture
 * to the battle module and sends the attack. In mid-combo the cool-down is only noted in
 * waitCDSkillId, so UpdateSkill has to be called regularly to start it. The aim search passes its
 * input and results through statics, one search at a time.
 */
#include "skills/SkillModule.h"

#include <cmath>

#include "actors/ActorMgr.h"
#include "actors/ActorMgrVisit.h"
#include "skills/BattleModule.h"
#include "actors/CustomActor.h"
#include "actors/ValueModule.h"
#include "framework/DataManager.h"
#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "skills/SkillProviders.h"

namespace OvyraExtend {

using OvyraEngine::Time;
using OvyraEngine::Vector3;

namespace {
Vector3 PosOf(const CustomActor* a) { return a && a->TF ? a->TF->position() : Vector3(); }
}  // namespace

void SkillModule::OnInit() {
  localPlayer = dynamic_cast<LocalPlayer*>(actor_);
  if (actor_ && DataManager::attrDataProvider)
    if (const PlayerDef* def = DataManager::attrDataProvider->GetPlayerDef(static_cast<uint8_t>(actor_->configId)))
      MAX_SEARCH_TARGET_DISTANCE = def->SearchDist;
}

const Skill* SkillModule::SkillOf(uint32_t skillId) const {
  return DataManager::skillDataProvider ? DataManager::skillDataProvider->GetSkillData(skillId) : nullptr;
}

const SkillPostureLevel* SkillModule::PostureLevel(const Skill& skill, uint32_t index, uint32_t level) const {
  const SkillPosture* p = skill.GetPostureByIndex(index);
  return p ? p->GetLevel(level) : nullptr;
}

// ----- slots -----

SkillModule::SkillInfo* SkillModule::GetCastedSkill(uint32_t skillId) {
  // The rush skill lives outside the slots and is looked up first. The pointer leads into the
  // stored record, so it must not be kept across a call that empties a slot.
  if (castedRushSkill && castedRushSkill->skillId == skillId) return &*castedRushSkill;
  for (auto& [index, info] : castedSkills)
    if (info.skillId == skillId) return &info;
  return nullptr;
}

uint32_t SkillModule::GetSkillId(uint32_t index) const {
  auto it = castedSkills.find(index);
  return it == castedSkills.end() ? 0 : it->second.skillId;
}

SkillModule::SkillInfo* SkillModule::GetSkillInfo(uint32_t index) {
  auto it = castedSkills.find(index);
  return it == castedSkills.end() ? nullptr : &it->second;
}

bool SkillModule::GetNextAutoFightSkillId(uint32_t skillId) {
  if (!SkillOf(skillId)) return false;
  SkillInfo* info = GetCastedSkill(skillId);
  return info && info->release && Time::time() > info->cdEndTime;
}

SkillModule::SkillInfo SkillModule::updateCastedSkill(uint32_t index, uint32_t skillId, uint32_t level, bool release) {
  auto it = castedSkills.find(index);
  if (it != castedSkills.end()) {
    // Id 0 empties the slot and returns what was in it. Otherwise cdEndTime is left alone below,
    // so a level change does not cut a running cool-down short.
    if (skillId == 0) {
      SkillInfo removed = it->second;
      castedSkills.erase(it);
      return removed;
    }
    it->second.skillId = skillId;
    it->second.level = level;
    it->second.release = release;
    return it->second;
  }
  SkillInfo fresh{skillId, level, 0, release};
  castedSkills[index] = fresh;
  return fresh;
}

void SkillModule::changeCastedSkillIndex(uint32_t a, uint32_t b) {
  auto ia = castedSkills.find(a), ib = castedSkills.find(b);
  if (ia == castedSkills.end() || ib == castedSkills.end()) return;
  std::swap(ia->second, ib->second);
}

SkillModule::SkillInfo SkillModule::UpdateRushSkill(uint32_t skillId, uint32_t level, bool release) {
  if (!castedRushSkill) castedRushSkill = SkillInfo{};
  castedRushSkill->skillId = skillId;
  castedRushSkill->level = level;
  castedRushSkill->release = release;
  return *castedRushSkill;
}

// ----- usability and postures -----

SkillModule::SkillError SkillModule::canUseSkill(uint32_t skillId) {
  if (SkillInfo* info = GetCastedSkill(skillId); info && Time::time() <= info->cdEndTime) return SkillError::eCooldown;
  BattleModule* battle = actor_ ? actor_->battleModule.Get() : nullptr;
  if (battle && battle->GetState(BattleState::eCanNotUseSkill)) return SkillError::eCanNotUseSkill;
  if (battle && battle->HasForbid(skillId)) return SkillError::eForbid;
  const SkillPostureLevel* posture = GetSkillPosture(skillId);
  if (!posture) return SkillError::eSkillConfigError;
  // Only a target-locking skill of the local player is held to a distance. No target at all is
  // accepted; with one, the check also passes it to SetSkillTarget, so asking is not free of side
  // effects. A target at exactly Distance is still in reach.
  if (!(posture->Flag & SkillPostureLevelFlag::LockTarget) || !localPlayer) return SkillError::eOK;
  CustomActor* target = ActorMgr::GetSkillTarget(localPlayer->targetType);
  if (!target) return SkillError::eOK;
  localPlayer->SetSkillTarget(target->globalId(), static_cast<int32_t>(skillId), false);
  if (Vector3::Distance(PosOf(target), PosOf(actor_)) > posture->Distance)
    return SkillError::eTargetTooFar;
  return SkillError::eOK;
}

const SkillPostureLevel* SkillModule::GetSkillPosture(uint32_t skillId) {
  const Skill* skill = SkillOf(skillId);
  if (!skill || skill->Levels.Count() == 0 || skill->Postures.Count() == 0) return nullptr;
  SkillInfo* info = GetCastedSkill(skillId);
  uint32_t level = info ? info->level : 1;
  uint32_t index = getSkillPostureIndex(skillId);
  const SkillPostureLevel* row = PostureLevel(*skill, index, level);
  // Normal attacks fall back to the level 1 row when the slot's level has none; for other skills
  // the null ends in eSkillConfigError.
  if (!row && (isNormalSkill(skillId) || isMagicNormalSkill(skillId))) row = PostureLevel(*skill, index, 1);
  return row;
}

// Foretells the position StartAttack will play without changing the combo. With three postures, 1
// played last gives 2, and 2 gives 3, which wraps to 0. Another skill, a one-key skill or a lapsed
// window starts at 0.
uint32_t SkillModule::getSkillPostureIndex(uint32_t skillId) const {
  const Skill* skill = SkillOf(skillId);
  if (!skill || skillId != lastAttackSkillId || skill->OneKeyLaunch || Time::time() > breakPostureTime) return 0;
  uint32_t next = lastPostrueIndex + 1;
  return next >= skill->Postures.Count() ? 0 : next;
}

uint32_t SkillModule::getSkillLevel(uint32_t skillId) {
  SkillInfo* info = GetCastedSkill(skillId);
  return info ? info->level : 1;
}

namespace {
const BornSkill* BornOf(const CustomActor* actor) {
  if (!actor || !DataManager::skillDataProvider) return nullptr;
  return DataManager::skillDataProvider->GetBornSkill(actor->configId);
}
}  // namespace

bool SkillModule::isNormalSkill(uint32_t skillId) const {
  const BornSkill* born = BornOf(actor_);
  return born && skillId != 0 && born->NormalSkillId == skillId;
}

bool SkillModule::isMagicNormalSkill(uint32_t skillId) const {
  const BornSkill* born = BornOf(actor_);
  return born && skillId != 0 && born->nMagicNormalSkillId == skillId;
}

// ----- casting -----

SkillModule::SkillError SkillModule::StartAttack(uint32_t skillId) {
  SkillError ok = canUseSkill(skillId);
  if (ok != SkillError::eOK) return ok;
  if (localPlayer && !localPlayer->IsInFightState()) {
    localPlayer->StopMove(true);
    // Entering the fight state comes first: the cast is stored in InputWaitAction2 and eOK is
    // returned although nothing has been played. The stored call runs StartAttack from the top, so
    // the checks are made again then.
    if (localPlayer->EnterFightState()) {
      localPlayer->InputWaitAction2 = [this, skillId] { return StartAttack(skillId) == SkillError::eOK; };
      return SkillError::eOK;
    }
  }
  const Skill* skill = SkillOf(skillId);
  if (!skill || skill->Levels.Count() == 0 || skill->Postures.Count() == 0) return SkillError::eSkillConfigError;
  uint32_t level = 1;
  actor_->StopMove(true);
  pendingSkillId = 0;
  // A change of skill ends the old combo. Its waiting cool-down must start before waitCDSkillId is
  // overwritten below, or it would be lost; breakPostureTime 0 then makes the new skill begin at
  // position 0.
  if (skillId != lastAttackSkillId) {
    applySkillCD();
    breakPostureTime = 0;
    lastPostrueIndex = 0;
  }
  waitCDSkillId = lastAttackSkillId = skillId;
  if (SkillInfo* info = GetCastedSkill(skillId)) level = info->level;

  uint32_t targetId = localPlayer ? localPlayer->skillTargetId : 0;
  CustomActor* target = targetId ? ActorMgr::GetActor(targetId) : nullptr;
  Vector3 dir = target ? (PosOf(target) - PosOf(actor_)).normalized() : actor_->GetDir().normalized();
  // The messages below carry truncated numbers, so the unit direction is scaled to keep two
  // decimals: 0.7071 becomes 70.71 and is sent as 70.
  dir = dir * 100.0f;
  if (Util::IsZero(dir.x) && Util::IsZero(dir.z)) dir = actor_->GetDir().normalized() * 100.0f;
  float speedUp = actor_->GetSkillSpeedUpById(skillId);
  BattleModule* battle = actor_->battleModule.Get();
  const float now = Time::time();

  if (skill->OneKeyLaunch) {
    std::vector<SkillPostureLevel> rows;
    rows.reserve(skill->Postures.Count());
    for (uint32_t i = 0; i < skill->Postures.Count(); ++i) {
      const SkillPostureLevel* row = PostureLevel(*skill, i, level);
      rows.push_back(row ? *row : SkillPostureLevel{});
    }
    if (battle) battle->StartAttack(rows, dir, targetId, speedUp);
    applySkillCD();
  } else {
    uint32_t count = skill->Postures.Count();
    // Three postures cast inside the window play 0, 1 and 2, and the last one starts the
    // cool-down; a cast after breakPostureTime plays 0 again. getSkillPostureIndex must follow the
    // same rule, since canUseSkill checks the range of the posture it names.
    uint32_t pos = now > breakPostureTime ? 0 : lastPostrueIndex + 1;
    if (pos >= count) pos = 0;
    lastPostrueIndex = pos;
    const SkillPostureLevel* row = PostureLevel(*skill, pos, level);
    if (row && battle) battle->StartAttack(*row, dir, targetId, speedUp);
    if (pos + 1 < count) {
      // The combo may go on, so the cool-down waits until waitTimeOut, and each further posture
      // short of the last moves that time on. breakPostureTime counts from the end of this
      // posture.
      waitTimeOut = now + kComboCDWait;
      breakPostureTime = now + (row ? row->Time : 0) + kComboWindow;
    } else {
      applySkillCD();
    }
  }

  if (isNormalSkill(skillId) || isMagicNormalSkill(skillId))
    BattleModule::SendNormalAttack(std::trunc(dir.x), std::trunc(dir.z), static_cast<uint8_t>(lastPostrueIndex),
                                   targetId);
  else
    BattleModule::SendSkillAttack(std::trunc(dir.x), std::trunc(dir.z), static_cast<int16_t>(skillId),
                                  static_cast<uint8_t>(lastPostrueIndex), targetId);

  AppFacade* facade = AppFacade::Instance();
  if (auto events = facade ? facade->GetManager<EventManager>("EventManager") : nullptr) {
    auto args = OvyraEngine::MakeRef<SkillEventArgs>(skillId, targetId);
    events->FireEvent("OnPlayerCastSkill", nullptr, args.Get());
  }
  if (localPlayer) localPlayer->traceSkillId = 0;
  return SkillError::eOK;
}

bool SkillModule::HudLocksTarget() const {
  OvyraEngine::Ref<LocalPlayer> lp = ActorMgr::localPlayer;
  ActorController* hud = OvyraEngine::Alive(lp) ? lp->GetActorController() : nullptr;
  return hud && hud->IsLockTarget;
}

bool SkillModule::StartNormalHit() {
  const BornSkill* born = BornOf(actor_);
  if (!born) return false;
  uint32_t skill = localPlayer && localPlayer->GetMagicJobState() ? born->nMagicNormalSkillId : born->NormalSkillId;
  if (!HudLocksTarget()) setDirSkillTarget(skill, true);
  return StartAttack(skill) == SkillError::eOK;
}

bool SkillModule::StartSkillHit(uint32_t index) {
  uint32_t skill = GetSkillId(index);
  if (skill == 0) return false;
  if (!HudLocksTarget()) setDirSkillTarget(skill, false);
  return StartAttack(skill) == SkillError::eOK;
}

bool SkillModule::StartSkillRush(Vector3 position, bool targetExists) {
  uint32_t rush = GetRushSkillId();
  if (rush == 0) return false;
  // Without a given target the search runs around position instead of the player, and the rush is
  // refused if no target id is set afterwards.
  if (!targetExists) SetFixPosSkillTarget(rush, position);
  return localPlayer && localPlayer->skillTargetId != 0 && StartAttack(rush) == SkillError::eOK;
}

SkillModule::SkillError SkillModule::StartAutoAttack(uint32_t skillId) {
  if (actor_ && actor_->battleModule && actor_->battleModule->GetState(BattleState::eCanNotSkillMove))
    return SkillError::eCanNotSkillMove;
  return StartAttack(skillId);
}

// ----- aim -----

bool SkillModule::SearchStep(CustomActor* a) {
  // The caster is never its own aim.
  if (a == s_local || (a->actorType != ActorType::ePlayer && a->actorType != ActorType::eMonster)) return false;
  // Distance first: most actors are out of both reaches, and the attack rule is asked only of
  // an actor that would become a candidate, which picks the same one as asking everybody.
  // Actor roots hang under the registry root; while it stays at the origin a local position is
  // the world one.
  OvyraEngine::Transform* tf = a->TF;
  const Vector3 at = s_rootAtOrigin && tf && tf->parent() == s_root ? tf->localPosition() : PosOf(a);
  const Vector3 to = at - s_pos;
  const float reach = static_cast<float>(s_skillDist);
  const float sq = to.sqrMagnitude();
  // Cheap refusal before the square root, at twice the reach, the larger of the two limits. The
  // factor 1.001 leaves room for rounding: with reach 5 it drops squares above 100.1, so an actor
  // at exactly 10 goes on to the exact test.
  if (sq > 4.0f * reach * reach * 1.001f) return false;
  const float dist = std::sqrt(sq);
  // Two nearest actors are kept side by side: one up to twice the reach but within 30 degrees
  // either side of s_dir, one within the reach in any direction. On equal distance the actor
  // visited first stays.
  bool sector = dist <= 2.0f * reach && (!s_sector || dist < s_sectorDist);
  if (sector) {
    const float cosine = Vector3::Dot(s_dir, to.normalized());
    // Rounding can lift the cosine of two unit vectors just over 1, where acos gives NaN and an
    // actor dead ahead would be missed.
    sector = cosine > 0 && std::acos(std::min(cosine, 1.0f)) * 57.29578f <= 30.0f;
  }
  const bool circle = dist <= reach && (!s_circle || dist < s_circleDist);
  if ((!sector && !circle) || !s_local->CanAttack(a, true)) return false;
  if (sector) {
    s_sector = a;
    s_sectorDist = dist;
  }
  if (circle) {
    s_circle = a;
    s_circleDist = dist;
  }
  return false;
}

uint32_t SkillModule::getDirSkillTarget(uint32_t skillId, Vector3 position) {
  const Skill* skill = SkillOf(skillId);
  if (!skill || !localPlayer || skill->Levels.Count() == 0 || skill->Postures.Count() == 0) return 0;
  // The reach comes from the first posture at level 1, whatever the skill's level; without that
  // row it is 0.
  const SkillPostureLevel* row = PostureLevel(*skill, 0, 1);
  s_local = localPlayer;
  s_dir = localPlayer->GetDir().normalized();
  s_pos = position;
  s_skillDist = row ? row->Distance : 0;
  s_sector = s_circle = nullptr;
  s_sectorDist = s_circleDist = 0;
  OvyraEngine::GameObject* root = ActorMgr::GetRoot();
  s_root = root ? root->transform() : nullptr;
  s_rootAtOrigin = s_root && s_root->localToWorldMatrix().isIdentity();
  ActorMgr::VisitActors(ActorMgr::CheckOption::eAll, &SearchStep);
  // An actor in the sector wins even over a nearer one in the circle: with reach 5, one 8 ahead is
  // chosen before one 2 behind.
  uint32_t id = s_sector ? s_sector->globalId() : s_circle ? s_circle->globalId() : 0;
  s_local = nullptr;
  s_sector = s_circle = nullptr;
  s_root = nullptr;
  return id;
}

void SkillModule::setDirSkillTarget(uint32_t skillId, bool normal) {
  if (!localPlayer) return;
  uint32_t id = getDirSkillTarget(skillId, PosOf(localPlayer));
  localPlayer->SetSkillTarget(id, normal ? 0 : static_cast<int32_t>(skillId), false);
  ActorMgr::SetCurrentSelectTarget(id);
}

void SkillModule::SetFixPosSkillTarget(uint32_t skillId, Vector3 position) {
  if (!localPlayer) return;
  uint32_t id = getDirSkillTarget(skillId, position);
  localPlayer->SetSkillTarget(id, static_cast<int32_t>(skillId), false);
  ActorMgr::SetCurrentSelectTarget(id);
}

// ----- cool-downs -----

float SkillModule::GetSkillCD(uint16_t skillId) {
  SkillInfo* info = GetCastedSkill(skillId);
  if (!info) return 0;
  const Skill* skill = SkillOf(info->skillId);
  if (!skill) return 0;
  const SkillLevel* row = skill->GetLevel(info->level);
  if (!row) return 0;
  // The table value and the synced extension are in milliseconds and the answer in seconds: a CD
  // of 8000 with an extension of -1500 gives 6.5.
  double ms = row->CD;
  if (row->CDExt > 0 && actor_ && actor_->valueModule) {
    float ext = actor_->valueModule->GetSkillValue(skillId, static_cast<uint32_t>(row->CDExt));
    // A value the server has not synced counts as no extension, so the cool-down still runs.
    if (!std::isnan(ext)) ms += ext;
  }
  return static_cast<float>(ms * 0.001);
}

void SkillModule::applySkillCD() {
  if (waitCDSkillId == 0) return;
  // waitCDSkillId is cleared only when the skill has a record to carry the cool-down; without one
  // it stays waiting and the next UpdateSkill tries again.
  if (SkillInfo* info = GetCastedSkill(waitCDSkillId)) {
    info->cdEndTime = Time::time() + GetSkillCD(static_cast<uint16_t>(waitCDSkillId));
    waitCDSkillId = 0;
    waitTimeOut = 0;
  }
}

void SkillModule::UpdateSkill() {
  if (waitCDSkillId != 0 && Time::time() >= waitTimeOut) applySkillCD();
}

void SkillModule::ChangeCD(uint16_t skillId, int32_t ms) {
  SkillInfo* info = GetCastedSkill(skillId);
  // An end time of 0 means no cool-down was ever started, and shifting it would invent one. A
  // negative ms shortens: an end at 20 changed by -1500 becomes 18.5.
  if (!info || Util::IsZero(info->cdEndTime)) return;
  info->cdEndTime += static_cast<float>(ms) * 0.001f;
}

bool SkillModule::IsInSkillCD(uint32_t skillId) {
  SkillInfo* info = GetCastedSkill(skillId);
  return info && info->cdEndTime > 0;
}

void SkillModule::showNoTargetMessage(uint32_t skillId) {
  const float now = Time::time();
  if (skillId == lastShowNoTargetSkillId && now - lastShowNoTargetTime < 1) return;
  // Leaving here before the stamps are written keeps a message held back by auto fight from
  // starting the one-second pause.
  if (localPlayer && localPlayer->IsOnAutoFight()) return;
  lastShowNoTargetSkillId = skillId;
  lastShowNoTargetTime = now;
  const std::string* text = CustomActor::LangText(3, 48);
  Util::PCallMethod("", "ScrollMsgForCSharp", Util::ScriptArgs{OvyraEngine::Box(text ? *text : std::string())});
}

void SkillModule::updatePendingSkill() {
  if (pendingSkillId == 0 || !actor_) return;
  const SkillPostureLevel* posture = GetSkillPosture(pendingSkillId);
  if (actor_->IsDie() || !posture) {
    pendingSkillId = 0;
    return;
  }
  CustomActor* target = localPlayer && localPlayer->skillTargetId ? ActorMgr::GetActor(localPlayer->skillTargetId) : nullptr;
  if (!target) return;
  // In reach the cast is tried; StartAttack clears pendingSkillId when the cast goes ahead, and a
  // refused one leaves it for the next call. Out of reach the actor is sent toward the target, but
  // no new move is ordered while it is already on a path.
  if (Vector3::Distance(PosOf(target), PosOf(actor_)) <= posture->Distance)
    StartAttack(pendingSkillId);
  else if (!actor_->IsPathing())
    actor_->StartMove(PosOf(target), 0.2f, true, false, false, true);
}

// The statics the search uses are listed here; one left out would carry its value over a reset.
const bool SkillModule::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "skill search", OvyraEngine::ProcessState::Layer::World, SkillModule::MAX_SEARCH_TARGET_DISTANCE,
    SkillModule::s_local, SkillModule::s_dir, SkillModule::s_pos, SkillModule::s_sector, SkillModule::s_sectorDist,
    SkillModule::s_circle, SkillModule::s_circleDist, SkillModule::s_skillDist, SkillModule::s_root,
    SkillModule::s_rootAtOrigin);
}  // namespace OvyraExtend
