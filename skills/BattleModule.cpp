/*
 * Keeps one actor's combat state on the client and moves it forward frame by frame. Setters store
 * hit points, shield, states and buffs, then pass them on to the actor and the local player's HUD
 * where that applies. An attack is a queue of postures: StartAttack launches the first through
 * launchPosture, which hands its time points to skillRunner, and UpdateBattle later brings up the
 * rest through processAttack. The runner calls back through the hooks bound at construction to
 * find targets and apply effects. A _currPostureStartTime of 0 means that no attack is under way,
 * which StopAttack and UpdateBattle both test.
 */
#include "skills/BattleModule.h"

#include <cmath>

#include "actors/MonsterData.h"
#include "actors/Monster.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "skills/FightUtil.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectInstance.h"
#include "skills/Bullet.h"
#include "skills/FightHandle.h"
#include "skills/SkillProviders.h"
#include "ui/TargetHead.h"

namespace OvyraExtend {

namespace {
// A null monster, or one without a table row, yields the default flags, all false, so callers need
// no check of their own.
MonsterBattleFlags RowFlagsOf(const Monster* m) {
  MonsterBattleFlags f;
  if (const MonsterInfo* row = m ? m->monsterInfo : nullptr) {
    f.superBody = row->HasFlag(MonsterInfo::eSuperBody);
    f.invincible = row->HasFlag(MonsterInfo::eInvicibility);
    f.notBattleDelHp = row->bNotBattleDelHp;
  }
  return f;
}
}  // namespace

MonsterBattleFlags BattleModule::MonsterRowFlags(const CustomActor* a) {
  return RowFlagsOf(dynamic_cast<const Monster*>(a));
}

const Monster* BattleModule::ownerMonster() const {
  // The cache is keyed by the owner's address. With no owner both pointers are null, so the null
  // monster is returned without a cast.
  if (_ownerMonsterOf != actor_) {
    _ownerMonster = dynamic_cast<const Monster*>(actor_);
    _ownerMonsterOf = actor_;
  }
  return _ownerMonster;
}

MonsterBattleFlags BattleModule::ownerRowFlags() const { return RowFlagsOf(ownerMonster()); }

using namespace OvyraEngine;
using Game::Skill::PostureSkillShareContext;
using Game::Skill::SkillContextPool;
using Game::Skill::SkillShareContextPool;

namespace {
// Marks a state without a time limit. NaN equals nothing, itself included, so it has to be tested
// with std::isnan and not with ==.
constexpr float kNoEnd = std::numeric_limits<float>::quiet_NaN();

const SkillDataProvider* Skills() { return DataManager::skillDataProvider; }
}  // namespace

// The division is done in double and narrowed afterwards. At time 10, 2500 ms gives 12.5; 0 ms
// gives the current time, and only a negative remainder means no end.
float FightBuff::EndTimeFrom(int64_t remainMs) {
  if (remainMs < 0) return -1;
  return Time::time() + static_cast<float>(static_cast<double>(remainMs) / 1000.0);
}

BattleModule::BattleModule() {
  // The member initializer leaves zeros, which SetTimeLimitState would take for limits already
  // running, so it would never add the state.
  _limitTimeStates.fill(kNoEnd);
  bindRunnerHooks();
}

// Delegates first, so the limits are filled and the hooks bound before the runner is set up with
// its owner.
BattleModule::BattleModule(CustomActor* owner) : BattleModule() {
  actor_ = owner;
  skillRunner.Setup(owner);
}

BattleModule::~BattleModule() = default;

void BattleModule::OnInit() {
  // Forgets the cached monster even when actor_ has not changed, so the next query casts afresh
  // for the actor as it is now.
  _ownerMonsterOf = nullptr;
  _ownerMonster = nullptr;
  skillRunner.Setup(actor_);
}

ActorType BattleModule::ownerKind() const { return actor_ ? actor_->GetActorType() : ActorType::eInValid; }

// ----------------------------------------------------------------- hit points

namespace {
// The local player's battle HUD, when there is one.
ActorController* LocalHud() {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  return me ? me->GetActorController() : nullptr;
}
// The target panel, when this actor is the selected target and shows there.
TargetHead* PanelFor(ActorController* hud, CustomActor* actor) {
  if (!actor || actor->globalId() != ActorMgr::SelectedTarget || !actor->IsShowInTargetHead()) return nullptr;
  return hud->bShowTargetHead ? hud->GetTargetHead() : nullptr;
}
}  // namespace

// The values go to the HUD: the player's own bar, or the target panel of the selected target.
void BattleModule::_updateHp(int64_t hp, int64_t max) {
  // Stored before the HUD test, so the values are right even while there is no local player or
  // controller.
  _curHp = hp;
  _maxHp = max;
  ActorController* hud = LocalHud();
  if (!hud || !actor_) return;
  if (actor_ == ActorMgr::localPlayer.Get()) {
    hud->SetHp(hp, max);
  } else if (TargetHead* head = PanelFor(hud, actor_)) {
    head->SetTargetHp(hp, max);
  }
  // Reached for every owner, the local player and unselected actors included; only the bar and
  // panel above depend on who the owner is.
  hud->SetArenaTopHeadHp(actor_->globalId(), hp, max);
}

void BattleModule::_updateHuDun(int64_t cur, int64_t max) {
  _curHuDun = cur;
  _maxHuDun = max;
  ActorController* hud = LocalHud();
  if (!hud || !actor_) return;
  if (actor_ == ActorMgr::localPlayer.Get()) {
    hud->SetHuDun(cur, max);
  } else if (TargetHead* head = PanelFor(hud, actor_)) {
    head->SetTargetHuDun(cur, max);
  }
}

// Unlike SetCurrentHp, this does not ask ownerKeepsHp, so a monster whose row blocks battle hit
// points still receives its starting values.
void BattleModule::InitHp(int64_t hp, int64_t hpMax) {
  _updateHp(hp, hpMax);
  if (actor_) actor_->InitHpInfo(static_cast<float>(hp), static_cast<float>(hpMax));
}

bool BattleModule::ownerKeepsHp() const {
  if (ownerKind() != ActorType::eMonster) return false;
  const Monster* m = ownerMonster();
  return m && m->monsterInfo && m->monsterInfo->bNotBattleDelHp;
}

void BattleModule::SetCurrentHp(int64_t hp, int64_t hpMax) {
  // For such monsters the values handed in are dropped, and processDelHp supplies them from its
  // own countdown instead.
  if (ownerKeepsHp()) return;
  _updateHp(hp, hpMax);
  if (actor_) actor_->UpdateHpInfo(static_cast<float>(hp), static_cast<float>(hpMax));
}

void BattleModule::SetCurrentHuDun(int64_t cur, int64_t max) {
  _updateHuDun(cur, max);
  if (actor_) actor_->UpdateHuDunInfo(static_cast<float>(cur), static_cast<float>(max));
}

// Rounds down: 1999 of 2000 gives 99, and 1 of 1000 gives 0 although hit points remain. A result
// of 0 therefore does not prove death; IsDie does.
uint8_t BattleModule::GetHpPercent() const {
  if (_maxHp <= 0) return 0;
  // 128-bit so that current × 100 cannot overflow; clamped for current outside 0..max.
  __int128 p = static_cast<__int128>(_curHp) * 100 / _maxHp;
  if (p < 0) return 0;
  if (p > 100) return 100;
  return static_cast<uint8_t>(p);
}

void BattleModule::OnDie(uint32_t sponsorId, bool immediately) {
  // Set before the actor is told, so code reached from Die already sees the owner as dead.
  IsDie = true;
  if (actor_) actor_->Die(sponsorId, immediately);
}

void BattleModule::OnReviviscent() {
  // A revive for a living owner must not refill its hit points.
  if (!IsDie) return;
  IsDie = false;
  // Refills to the last known maximum. For an owner that keeps its hit points, SetCurrentHp
  // returns early and the stored values stay as they were.
  SetCurrentHp(_maxHp, _maxHp);
  if (actor_) actor_->OnReviviscent();
}

void BattleModule::SetCurHpInfoWithTime(int32_t nLeftSec, int32_t nPerSecDelHp, int32_t nRangeDelHp,
                                        int32_t nMaxHp) {
  _currDelHpLeftTime = static_cast<float>(nLeftSec);
  _perTimeDelHp = nPerSecDelHp;
  _rangeDelHp = nRangeDelHp;
  // Zero makes the first step due as soon as the clock is past one second, without waiting a full
  // interval from now.
  _lastDelHpTime = 0;
  _maxHpWithTime = nMaxHp;
  // Keeps the values as given, while _currDelHpLeftTime counts down and death zeroes the working
  // copies.
  hpTimeInfo = std::array<int32_t, 4>{nLeftSec, nPerSecDelHp, nRangeDelHp, nMaxHp};
}

// ----------------------------------------------------------------- states

void BattleModule::AddState(BattleState state) {
  if (!validState(state)) return;
  // States are counted, so two sources can hold the same one and it lasts until both have let go.
  // The bit in _held mirrors "count above 0" and must change together with the count.
  ++_states[static_cast<size_t>(state)];
  _held |= stateBit(state);
  // Blocking movement does not by itself end a move in progress, so the actor is stopped here as
  // well.
  if (state == BattleState::eCanNotMove && actor_ && actor_->IsInitiativeMoving()) actor_->StopMove(true);
}

void BattleModule::RemoveState(BattleState state) {
  if (!validState(state)) return;
  // A remove without its add would leave the count below 0, so that the next add no
  // longer holds the state.
  int32_t& c = _states[static_cast<size_t>(state)];
  if (c > 0) --c;
  if (c == 0) _held &= static_cast<uint16_t>(~stateBit(state));
}

int32_t BattleModule::StateCount(BattleState state) const {
  return validState(state) ? _states[static_cast<size_t>(state)] : 0;
}

float BattleModule::StateEndTime(BattleState state) const {
  return validState(state) ? _limitTimeStates[static_cast<size_t>(state)] : kNoEnd;
}

// A timed state takes a single count however often it is renewed, matching the single RemoveState
// at expiry. Renewing only lengthens it: with a stored end of 12 at time 10, a duration of 1
// leaves 12, while a duration of 3 moves it to 13.
void BattleModule::SetTimeLimitState(BattleState state, float duration) {
  if (!validState(state)) return;
  float end = Time::time() + duration;
  float& stored = _limitTimeStates[static_cast<size_t>(state)];
  if (std::isnan(stored)) {
    stored = end;
    _timedStates |= static_cast<uint16_t>(1u << static_cast<size_t>(state));
    AddState(state);
  }
  if (stored < end) stored = end;
}

void BattleModule::ClearState() {
  // Limits and counts are cleared together. A limit left behind would later expire and take a
  // count that belonged to a newer AddState.
  _limitTimeStates.fill(kNoEnd);
  _timedStates = 0;
  _states.fill(0);
  _held = 0;
}

// One shared bit is enough: a GroupMask of 6 is forbidden by a mask of 4, but not by a mask of 8.
// A skill with no row or no group bits is not forbidden.
bool BattleModule::HasForbid(uint32_t skillId) const {
  const auto* p = Skills();
  const Skill* s = p ? p->GetSkillData(skillId) : nullptr;
  return s && s->GroupMask != 0 && (s->GroupMask & _forbidSkillMask) != 0;
}

bool BattleModule::CanMove() const {
  if (GetState(BattleState::eCanNotMove)) return false;
  if (!IsAttacking()) return true;
  // Between two postures of a queue there is no current posture but the attack goes on, so
  // movement stays blocked until a posture with CanMove is up.
  return _currPosture && (_currPosture->Flag & SkillPostureLevelFlag::CanMove);
}

bool BattleModule::CanAttack() const {
  if (GetState(BattleState::eCanNotUseSkill)) return false;
  return !IsAttacking();
}

bool BattleModule::postureSuperBody() const {
  return _currPosture && _currPosture->PostureAsSuperBody != 0 && Time::time() < _currPostureEndTime;
}

bool BattleModule::postureRigid() const {
  if (!_currPosture || _currPosture->PrepareTime == 0) return false;
  float now = Time::time();
  // The rigid window opens once the posture's end has passed and closes PrepareTime milliseconds
  // after its start. With start 10, end 10.4 and PrepareTime 600, it covers the time between 10.4
  // and 10.6, for as long as the posture is still held.
  return _currPostureEndTime < now && now - _currPostureStartTime < _currPosture->PrepareTime / 1000.0f;
}

bool BattleModule::IsSuperBody() const {
  const ActorType kind = ownerKind();
  return superBodyWith(rowFlags(kind), kind);
}

bool BattleModule::IsInvicibility() const {
  const ActorType kind = ownerKind();
  return invincibleWith(rowFlags(kind), kind);
}

// ----------------------------------------------------------------- buffs

EffectInstance* BattleModule::BuffEffect(uint32_t effectId) const {
  auto it = _buffEffects.find(effectId);
  return it == _buffEffects.end() ? nullptr : it->second.Get();
}

// Buffs are listed one by one, but their effects are shared: _buffEffects holds one instance per
// effect id, however many buffs show it. An event for a missing row, or one not marked Show,
// changes nothing.
void BattleModule::OnBuffEvent(uint32_t buffId, uint32_t buffGlobalId, BuffEvent event, int64_t remainMs,
                               uint16_t scale) {
  const auto* p = Skills();
  const BuffData* row = p ? p->GetBuffData(buffId) : nullptr;
  if (!row || !row->Show) return;
  const uint32_t effect = row->Effect;
  if (event == BuffEvent::Add) {
    FightBuff b{buffId, buffGlobalId, FightBuff::EndTimeFrom(remainMs), effect, row->EffectFunc};
    // The list order is the display priority: an on-top buff goes to the front, ahead of earlier
    // on-top ones.
    if (row->IsOnTop)
      _buffs.insert(_buffs.begin(), std::move(b));
    else
      _buffs.push_back(std::move(b));
    auto it = _buffEffects.find(effect);
    if (it != _buffEffects.end()) {
      // Scale arrives in thousandths, so 1500 becomes 1.5. Zero means no scale was given and
      // leaves the instance as it is.
      if (scale != 0 && it->second) it->second->SetScale(scale * 0.001f);
      return;
    }
    // Without an actor the buff stays listed, only without an effect.
    if (!actor_) return;
    auto ins = actor_->PlayEffect(
        effect, true, Vector3(),
        [scale](EffectInstance* e) {
          if (scale != 0 && e) e->SetScale(scale * 0.001f);
        },
        false);
    if (ins) _buffEffects[effect] = ins;
    return;
  }
  for (auto it = _buffs.begin(); it != _buffs.end(); ++it) {
    if (it->globalId != buffGlobalId) continue;
    if (event == BuffEvent::Change)
      it->endTime = FightBuff::EndTimeFrom(remainMs);
    else if (event == BuffEvent::Del)
      _buffs.erase(it);
    // Leaving the loop at once is required after a Del, because erase has invalidated the
    // iterator.
    break;
  }
  // The effect goes only when no remaining buff uses it. If two buffs share effect 7, deleting the
  // first returns here and deleting the second destroys it. After a Change the entry is still
  // listed, so the effect stays.
  for (const auto& b : _buffs)
    if (b.effectId == effect) return;
  auto it = _buffEffects.find(effect);
  if (it == _buffEffects.end()) return;
  if (it->second) it->second->Destory();
  _buffEffects.erase(it);
}

void BattleModule::clearBuff() {
  // Each instance is ended explicitly before its reference is dropped; clearing the map alone
  // would only let go of the references.
  for (auto& [id, e] : _buffEffects)
    if (e) e->Destory();
  _buffEffects.clear();
  _buffs.clear();
}

bool BattleModule::CheckExistBuff(uint32_t buffId) const {
  for (const auto& b : _buffs)
    if (b.Id == buffId) return true;
  return false;
}

void BattleModule::OnActorClick() {
  const uint32_t gid = actor_ ? actor_->globalId() : 0;
  // The scripts may change the list from inside a call.
  std::vector<FightBuff> buffs = _buffs;
  for (const auto& b : buffs) {
    if (b.EffectFunc.empty()) continue;
    Util::PCallMethod("", b.EffectFunc,
                      Util::ScriptArgs{Box<uint32_t>(b.Id), Box<uint32_t>(gid)});
  }
}

void BattleModule::OnDestroy() {
  clearBuff();
  ClearBullets();
}

// ----------------------------------------------------------------- attacks

void BattleModule::StartAttack(const SkillPostureLevel& posture, Vector3 dir, uint32_t targetId, float speedUp) {
  StartAttack(std::vector<SkillPostureLevel>{posture}, dir, targetId, speedUp);
}

void BattleModule::StartAttack(const std::vector<SkillPostureLevel>& postures, Vector3 dir, uint32_t targetId,
                               float speedUp) {
  // Ends the previous attack first, which empties the queue, so the insert below starts a fresh
  // list.
  StopAttack();
  if (actor_) actor_->SetDirection(dir, true);
  _currPostureList.insert(_currPostureList.end(), postures.begin(), postures.end());
  if (_currPostureList.empty()) return;
  _currTargetId = targetId;
  _currDir = dir;
  _currPostureIndex = 0;
  // A first posture that could not launch leaves no attack under way, or the actor could
  // never move or attack again.
  if (!launchPosture(_currPostureList[0], targetId, speedUp)) {
    _currPostureList.clear();
    _currPostureIndex = 0;
    _currTargetId = 0;
  }
}

// A postureIndex of -1 asks for the whole skill, and any other value for that posture alone. The
// earlier action has already been ended by beginRemote, even when the index or level then turns
// out to have no data.
void BattleModule::StartRemoteAttack(Vector3 dir, uint32_t skillId, int8_t postureIndex, uint8_t skillLevel,
                                     uint32_t targetId) {
  const Skill* skill = beginRemote(skillId);
  if (!skill) return;
  const float speedUp = actor_->SkillSpeedUp;
  const uint32_t count = static_cast<uint32_t>(skill->Postures.Count());
  if (postureIndex == -1 && count != 1) {
    startAllPostures(*skill, skillLevel, dir, targetId, speedUp);
    return;
  }
  // Only -1 is translated, and here the skill has exactly one posture. Other negative values, such
  // as -2, are rejected below.
  int32_t index = postureIndex == -1 ? 0 : postureIndex;
  if (index < 0 || static_cast<uint32_t>(index) >= count) return;
  const SkillPosture* ps = skill->GetPostureByIndex(static_cast<uint32_t>(index));
  const SkillPostureLevel* l = ps ? ps->GetLevel(skillLevel) : nullptr;
  if (l) StartAttack(*l, dir, targetId, speedUp);
}

void BattleModule::StartRemoteSkill(uint32_t skillId, uint8_t skillLevel, Vector3 dir, uint32_t targetId) {
  const Skill* skill = beginRemote(skillId);
  if (!skill) return;
  const float speedUp = actor_->SkillSpeedUp;
  const uint32_t count = static_cast<uint32_t>(skill->Postures.Count());
  if (count == 1) {
    const SkillPosture* ps = skill->GetPostureByIndex(0);
    if (const SkillPostureLevel* l = ps ? ps->GetLevel(skillLevel) : nullptr) StartAttack(*l, dir, targetId, speedUp);
    return;
  }
  startAllPostures(*skill, skillLevel, dir, targetId, speedUp);
}

// A non-null result also tells the callers that actor_ is set, which they rely on when they read
// SkillSpeedUp.
const Skill* BattleModule::beginRemote(uint32_t skillId) {
  if (!actor_) return nullptr;
  actor_->StopMove(false);
  StopAttack();
  actor_->CancelLocalStatus();
  const auto* p = Skills();
  return p ? p->GetSkillData(skillId) : nullptr;
}

void BattleModule::startAllPostures(const Skill& skill, uint8_t skillLevel, Vector3 dir, uint32_t targetId,
                                    float speedUp) {
  std::vector<SkillPostureLevel> list;
  const uint32_t count = static_cast<uint32_t>(skill.Postures.Count());
  for (uint32_t k = 0; k < count; ++k)
    if (const SkillPosture* ps = skill.GetPostureByIndex(k))
      if (const SkillPostureLevel* l = ps->GetLevel(skillLevel)) list.push_back(*l);
  if (!list.empty()) StartAttack(list, dir, targetId, speedUp);
}

// Fails only inside the time-point branch, before any posture field is written, so a failed launch
// leaves the previous timing untouched. A posture without time points skips the runner but still
// plays its action and occupies its time.
bool BattleModule::launchPosture(const SkillPostureLevel& posture, uint32_t targetId, float speedUp) {
  const float now = Time::time();
  const auto& points = posture.GetTimePoints();
  if (!points.empty() && actor_) {
    Ref<SkillContext> c = SkillContextPool::Get();
    c->EIP = points.front().get();
    Ref<Game::Skill::SkillShareContext> share = SkillShareContextPool::Get();
    if (!share) share = MakeRef<PostureSkillShareContext>();
    CustomActor* target = targetId != 0 ? ActorMgr::GetActor(targetId) : nullptr;
    // A target that cannot be found matters only to LockTarget postures; others go on with target
    // id 0 and a zero position. Both pooled objects are handed back before leaving.
    if (targetId != 0 && !target && (posture.Flag & SkillPostureLevelFlag::LockTarget)) {
      SkillShareContextPool::Put(share);
      SkillContextPool::Put(std::move(c));
      return false;
    }
    if (target) {
      share->TargetPos = target->GetPositon();
      share->TargetId = targetId;
    } else {
      share->TargetPos = Vector3();
      share->TargetId = 0;
    }
    share->StartPos = actor_->GetPositon();
    share->StartDir = actor_->GetDir();
    share->StartTime = now;
    share->SpeedUp = speedUp;
    // speedUp multiplies the duration, so values below 1 make the attack faster: a Time of 2 s at
    // 0.5 ends after 1 s.
    share->EndTime = now + posture.Time * speedUp;
    // The effect-count extension reads the synced values of this skill.
    share->SkillId = posture.Posture ? posture.Posture->SkillId : 0;
    if (auto* ps = dynamic_cast<PostureSkillShareContext*>(share.Get())) {
      ps->nTargetHitVoiceId = posture.nTargetEffectId;
      ps->nTargetHitEffectId = posture.HitEffectId;
    }
    // Attached before Start, because the hooks read the target, its position and the skill id from
    // the shared context.
    c->SetShareContext(share.Get());
    skillRunner.Start(std::move(c));
  }
  _currPostureStartTime = now;
  float length = actor_ ? actor_->LaunchPostureAction(posture.ActionId, posture.Time * speedUp,
                                                      (posture.Flag & SkillPostureLevelFlag::LoopMask) != 0)
                        : posture.Time * speedUp;
  // The end follows the length the actor reports for its action, which need not equal the
  // requested time. The runner's own EndTime above is computed separately.
  _currPostureEndTime = _currPostureStartTime + length;
  setPosture(posture);
  // The limit covers only the first OMTime of the posture, scaled like its duration, and
  // UpdateBattle lifts it.
  if (!(posture.Flag & SkillPostureLevelFlag::CanMove))
    SetTimeLimitState(BattleState::eCanNotSkillMove, posture.OMTime * speedUp);
  return true;
}

// Moves at most one step per frame: one call drops the finished posture, and the next launches its
// successor or stops. The index advances only in that second step, so IsAttacking stays true in
// the frame between, even after the last posture.
void BattleModule::processAttack(float now) {
  if (_currPosture) {
    if (now >= _currPostureEndTime) setPosture(std::nullopt);
    return;
  }
  ++_currPostureIndex;
  if (_currPostureIndex >= _currPostureList.size()) {
    StopAttack();
    return;
  }
  // The result can be ignored: after a failed launch there is still no current posture and the
  // start time is still set, so the next frame moves on to the following entry.
  launchPosture(_currPostureList[_currPostureIndex], _currTargetId, actor_ ? actor_->SkillSpeedUp : 1.0f);
}

void BattleModule::StopAttack() {
  // Makes repeated calls harmless to _currDir and the queue, which are touched only when an attack
  // was started.
  if (_currPostureStartTime == 0) return;
  _currPostureStartTime = 0;
  _currPostureIndex = 0;
  _currPostureList.clear();
  _currTargetId = 0;
  _currDir = actor_ ? actor_->GetDir() : Vector3();
  if (_currPosture) breakPosture(*_currPosture);
}

void BattleModule::breakPosture(const SkillPostureLevel& posture) {
  skillRunner.BreakPosture(posture.PostureId);
  _currPostureEndTime = 0;
  setPosture(std::nullopt);
}

// Ends only the current posture. The queue and start time remain, so breaking the first of three
// postures lets UpdateBattle launch the second.
void BattleModule::BreakPosture() {
  if (_currPosture) {
    // Copied because breakPosture empties _currPosture, and a reference into it would be left
    // pointing at a destroyed value.
    SkillPostureLevel p = *_currPosture;
    breakPosture(p);
  }
  if (actor_) actor_->SetAction(CustomActor::ActionType::Idle, 0, 0, 0, true, false);
}

bool BattleModule::IsMovingSkill() const {
  return IsAttacking() && _currPosture && (_currPosture->Flag & SkillPostureLevelFlag::CanMove);
}

bool BattleModule::CanBreakPosture() const {
  if (!_currPosture) return true;
  return Time::time() >= _currPostureStartTime + _currPosture->OMTime;
}

// EndTime is in milliseconds after the start; 0 means the posture names no such point, and the
// answer stays false until processAttack drops the posture.
bool BattleModule::IsPostureEnd() const {
  if (!_currPosture || _currPosture->EndTime == 0) return false;
  return Time::time() >= _currPostureStartTime + _currPosture->EndTime / 1000.0f;
}

void BattleModule::SkillMoveTo(Vector3 point, float time, uint32_t skillId, uint8_t skillLevel, uint32_t actionId) {
  if (!actor_) return;
  actor_->StopMove(false);
  actor_->CancelLocalStatus();
  float t = time;
  // The limits below use t as it stands after MoveTo, and are set only if the move began. The
  // follow-up skill is registered either way.
  if (actor_->MoveTo(point, actionId, t, false)) {
    SetTimeLimitState(BattleState::eCanNotMove, t);
    SetTimeLimitState(BattleState::eCanNotUseSkill, t);
  }
  actor_->setNextSkillId(skillId, skillLevel);
}

// ----------------------------------------------------------------- per frame

void BattleModule::UpdateBattle() {
  const float now = Time::time();
  // Testing _timedStates on each pass also ends the walk as soon as the last timed state has been
  // lifted.
  for (size_t s = 1; _timedStates && s < _limitTimeStates.size(); ++s) {
    // Not yet due, or no limit (NaN): every comparison with NaN is false.
    if (!(_limitTimeStates[s] <= now)) continue;
    RemoveState(static_cast<BattleState>(s));
    _limitTimeStates[s] = kNoEnd;
    _timedStates &= static_cast<uint16_t>(~(1u << s));
  }
  skillRunner.Run(now, std::nullopt, std::nullopt);
  if (_currPostureStartTime > 0) processAttack(now);
  processBullets();
  processDelHp(now);
}

// Works out a monster's hit points from a countdown, one step per second, for rows that keep
// battle hit points away. It writes through _updateHp because SetCurrentHp refuses exactly these
// owners.
void BattleModule::processDelHp(float now) {
  if (_currDelHpLeftTime <= 0 || !actor_ || actor_->GetActorType() != ActorType::eMonster) return;
  if (IsDie) {
    _currDelHpLeftTime = 0;
    _perTimeDelHp = _rangeDelHp = _maxHpWithTime = 0;
    _lastDelHpTime = 0;
    return;
  }
  if (!ownerKeepsHp()) return;
  if (now - _lastDelHpTime <= 1.0f) return;
  // Set to the current time and not advanced by one second, so a five-second stall costs a single
  // step and is not caught up.
  _lastDelHpTime = now;
  _currDelHpLeftTime -= 1;
  // The offset varies the shown value only for this step; it does not add up, since each step
  // starts again from the time left.
  int32_t r = _rangeDelHp > 0 ? Random::Range(-_rangeDelHp, _rangeDelHp) : 0;
  // 64-bit: seconds × per-second loss can pass the 32-bit range.
  const int64_t value = static_cast<int64_t>(std::trunc(
      static_cast<double>(r) + static_cast<double>(_currDelHpLeftTime) * static_cast<double>(_perTimeDelHp)));
  // With 10 s left, a loss of 50 and no range, the first step shows 9 × 50 = 450. When the time
  // runs out the result is 0 whatever the offset, and a negative offset cannot push it below 0.
  const int64_t hp = (_currDelHpLeftTime > 0 && value >= 0) ? value : 0;
  _updateHp(hp, _maxHpWithTime);
  actor_->UpdateHpInfo(static_cast<float>(hp), static_cast<float>(_maxHpWithTime));
}

// ----------------------------------------------------------------- runner hooks

uint8_t BattleModule::hookEffectCount(SkillContext* c) {
  // While a group check is under way its row takes precedence over the context's current row.
  const auto* row = c && c->GroupCheck ? static_cast<const SkillTimePoint*>(c->GroupCheck) : nullptr;
  if (!row && c) row = static_cast<const SkillTimePoint*>(c->EIP);
  if (!row) return 0;
  int64_t count = row->EffectCount;
  if (row->EffectCountExt >= 0 && actor_ && actor_->valueModule && c->ShareContext()) {
    float v = actor_->valueModule->GetSkillValue(c->ShareContext()->SkillId, static_cast<uint32_t>(row->EffectCountExt));
    // Converting NaN or infinity to an integer is undefined, so such a value adds nothing to the
    // row's own count.
    if (std::isfinite(v)) count += static_cast<int64_t>(v);
  }
  return static_cast<uint8_t>(count);
}

void BattleModule::hookSkillTarget(SkillContext* c, std::vector<CustomActor*>& results, uint8_t count) {
  if (!c || !actor_) return;
  const auto* row = static_cast<const SkillTimePoint*>(c->GroupCheck ? c->GroupCheck : c->EIP);
  auto* share = c->ShareContext();
  if (!row || !share) return;
  FightUtil::GetSkillTarget(c, actor_, row, results, count, share->TargetId, share->TargetPos);
  // Runs after the search has filled the list, so each actor found gets its hit effect once per
  // entry.
  for (CustomActor* t : results) FightHandle::TakSkillTimePointTargetHitEffect(c, actor_, t);
}

void BattleModule::bindRunnerHooks() { BindRunnerHooks(skillRunner); }

// All hooks but the last capture this module, so a runner bound here must not call them after the
// module is gone. actor_ is read at call time, so a changed owner needs no new binding.
void BattleModule::BindRunnerHooks(Runner& runner) {
  runner.GetEffectCountCallBack = [this](SkillContext* c) { return hookEffectCount(c); };
  runner.GetSkillTargetCallBack = [this](SkillContext* c, const std::optional<Vector3>&,
                                              const std::optional<Vector3>&, std::vector<CustomActor*>& results,
                                              uint8_t count) { hookSkillTarget(c, results, count); };
  runner.TakeSkillTimePointGroupCallBack = [this](SkillContext* c, Game::Skill::BaseSkillTimePoint* row,
                                                       CustomActor* target) {
    return FightHandle::TakeSkillTimePointGroupCheck(c, row, actor_, target);
  };
  // The trace start stays at the trace row's own time: the effect's answer is kept in the
  // context and 0 goes back (kept as the game has it).
  runner.GetSkillTimePointAddTimeCallBack = [this](SkillContext* c, CustomActor* target) {
    c->ReturnValue = FightHandle::TakeSkillTimePointEffect(c, actor_, target);
    return 0.0f;
  };
  runner.TakeSkillTimePointConditionCallBack = [this](SkillContext* c, CustomActor* target) {
    return FightHandle::TakeSkillTimePointCondition(c, actor_, target);
  };
  runner.CheckTargetCallBack = [this](SkillContext* c, CustomActor* target) {
    // The row's effective filter, as its search used: a raw Filter of 0 (enemies) would
    // refuse every target the search found.
    const auto* row = static_cast<const SkillTimePoint*>(c ? c->TargetCheck : nullptr);
    // With no row to take a filter from, the check falls back to filter 0.
    return FightUtil::CheckTarget(row ? FightUtil::GetTargetFilter(row) : 0, actor_, target);
  };
  runner.TakeSkillTimePointEffectCallBack = [this](SkillContext* c, CustomActor* target) {
    return FightHandle::TakeSkillTimePointEffect(c, actor_, target);
  };
  runner.GetActorCallBack = [](uint32_t id) { return ActorMgr::GetActor(id); };
}

// ----------------------------------------------------------------- attributes

int64_t AttrModule::GetAbilByIndex(int32_t index) const {
  if (index < 0 || index >= GetAbilCount()) return 0;
  return attr[static_cast<size_t>(index)];
}

int64_t AttrModule::GetPower() const {
  // Added up as unsigned, where overflow wraps by definition; signed overflow would be undefined
  // behaviour.
  uint64_t sum = 0;
  for (int64_t v : attr) sum += static_cast<uint64_t>(v);
  return static_cast<int64_t>(sum);
}

// The initializer exists for its call, made during static initialization. loggedCommands is an
// inline static from the header, defined ahead of this line, so it is already constructed when
// passed.
static const bool kBattleModuleDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "battle commands logged", OvyraEngine::ProcessState::Layer::World, BattleModule::loggedCommands);
}  // namespace OvyraExtend
