#pragma once
// The actor's combat state as the client knows it: hit points and shield, battle states,
// buffs, the posture queue and the time-point runner, and the server's battle commands.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "skills/ActorModule.h"
#include "actors/ActorTypes.h"
#include "engine/Math.h"
#include "engine/core/Object.h"
#include "net/ByteBuffer.h"
#include "skills/SkillData.h"
#include "skills/SkillTimeList.h"

namespace OvyraExtend {

class Bullet;
enum class BulletType : uint8_t;
class CustomActor;
class EffectInstance;
class Monster;

enum class BattleState : uint8_t {
  eSuperBody = 1,
  eInvincible = 2,
  eCanNotUseSkill = 3,
  eCanNotMove = 4,
  eCanNotSkillMove = 5,
  eOnFight = 6,
  eRigidBody = 7,
  eNo_XiXue = 8,
  eNo_FanShe = 9,
  eStateCount = 10,
};

enum class BuffEvent : uint8_t { Add = 1, Del = 2, Change = 3 };

// One buff shown on an actor.
struct FightBuff {
  uint32_t Id = 0;
  uint32_t globalId = 0;
  float endTime = -1;  // s; -1: no end
  uint32_t effectId = 0;
  std::string EffectFunc;
  // End time from a remaining time in ms: -1 when negative.
  static float EndTimeFrom(int64_t remainMs);
};

enum class S2CBattleCMD : uint8_t {
  eLaunchPosture = 1,
  eAddBattleState = 2,
  eRemoveBattleState = 3,
  eStruck = 4,
  eSkillError = 5,
  eSyncHP = 6,
  eSkillEffect = 7,
  eDie = 8,
  eBuffEvent = 9,
  eReviviscent = 10,
  eSkillMove = 11,
  eLaunchPostureTarget = 12,
  eForbidSkillMask = 13,
  eRemoteSkill = 14,
  eRecoverHP = 15,
  eBreakSkill = 16,
  eChangeCD = 17,
  eXiShou = 18,
  eBreakOut = 19,
  SyncBuff = 20,
  eShanDian = 21,
  eSay = 22,
  ePlayAction = 23,
  ePlayEffect = 24,
  ePlaySound = 25,
  eNotify = 26,
  eSyncTarget = 27,
  eSelfFightSound = 28,
  eJump = 29,
  eChangeCampId = 30,
  eBigJump = 31,
  eWorldEffect = 32,
  eTraceEffect = 33,
  eTargetEffect = 34,
  eChangeShow = 35,
  eChangeShowWaitCD = 36,
  eSpecialSkillCD = 37,
  eFirePassiveSkill = 38,
  eHuDunDiDang = 39,
  SyncHuDun = 40,
  RecoverHuDun = 41,
};

enum class C2SBattleCMD : uint8_t {
  eNormalAttack = 1,
  eSkillAttack = 2,
  eTrigger = 3,
  eJump = 4,
  eBigJump = 5,
  eChangeShow = 6,
  eSpecialSkill = 7,
};

enum class SkillEffect : uint8_t { eMiss = 1, Baoji = 2, Invincible = 3 };
enum class S2CSkillError : uint8_t { eOK = 0, eCanNotUseSkill = 1, eCDNotReady = 2, eNotTarget = 3 };

// The parameters of the server's world and trace effects, ×100 fields already divided.
struct WorldEffectParam {
  uint32_t nEffectId = 0;
  float nPosx = 0, nPosy = 0;
  uint32_t nTargetPos = 0;
  float nScale = 0, nAlpha = 0, nDuration = 0;
};
struct TraceEffectParam {
  float nValue1 = 0;
  uint32_t nValue2 = 0;
  float nValue3 = 0, nValue4 = 0, nScale = 0, nAlpha = 0;
};

// The monster-row flags the battle rules read.
struct MonsterBattleFlags {
  bool superBody = false;
  bool invincible = false;
  bool notBattleDelHp = false;
};

class BattleModule : public ActorModule {
 public:
  using SkillContext = Game::Skill::SkillContext;
  using Runner = Game::Skill::SkillTimeListRunner<CustomActor>;

  BattleModule();
  explicit BattleModule(CustomActor* owner);
  ~BattleModule() override;
  ModuleId GetModuleId() const override { return ModuleId::eBattle; }
  void OnInit() override;
  void OnDestroy() override;
  void OnActorClick() override;

  bool IsDie = false;

 private:
  // Beside IsDie, so that a target test reads one line of the module: a bit for each state
  // whose count is above 0, and whether _currPosture holds a posture.
  uint16_t _held = 0;
  bool _postureHeld = false;
  // A bit for each state with an end time in _limitTimeStates, so that a frame with none
  // skips their walk.
  uint16_t _timedStates = 0;
  // The fields the battle commands write, beside them, so that a command reaches the module
  // on one or two lines.
  uint32_t _forbidSkillMask = 0;
  mutable const Monster* _ownerMonster = nullptr;
  mutable const CustomActor* _ownerMonsterOf = nullptr;  // the owner _ownerMonster was found for
  int64_t _curHp = 0, _maxHp = 0;
  int64_t _curHuDun = 0, _maxHuDun = 0;
  std::array<int32_t, 10> _states{};

 public:

  // ----- hit points and shield -----
  void InitHp(int64_t hp, int64_t hpMax);
  void SetCurrentHp(int64_t hp, int64_t hpMax);
  void SetCurrentHuDun(int64_t cur, int64_t max);
  int64_t CurrentHP() const { return _curHp; }
  int64_t MaxHP() const { return _maxHp; }
  int64_t CurrentHuDun() const { return _curHuDun; }
  int64_t MaxHuDun() const { return _maxHuDun; }
  // 0..100; 0 when the maximum is not positive.
  uint8_t GetHpPercent() const;
  void OnDie(uint32_t sponsorId, bool immediately);
  void OnReviviscent();
  void Reviviscent() { OnReviviscent(); }
  void SetCurHpInfoWithTime(int32_t nLeftSec, int32_t nPerSecDelHp, int32_t nRangeDelHp, int32_t nMaxHp);
  // What the scripts last handed over (seconds left, loss per second, range, maximum).
  std::optional<std::array<int32_t, 4>> hpTimeInfo;

  // ----- states -----
  void AddState(BattleState state);
  void RemoveState(BattleState state);
  bool GetState(BattleState state) const { return validState(state) && _states[static_cast<size_t>(state)] > 0; }
  int32_t StateCount(BattleState state) const;
  float StateEndTime(BattleState state) const;
  void SetTimeLimitState(BattleState state, float duration);
  void ClearState();
  bool HasForbid(uint32_t skillId) const;
  bool CanMove() const;
  bool CanAttack() const;
  bool IsSuperBody() const;
  bool IsInvicibility() const;
  bool IsRigidBody() const { return GetState(BattleState::eRigidBody) || (_currPosture && postureRigid()); }
  // Whether a hit's target test refuses the owner on its states: when invincible, and when
  // super-body or rigid unless the caller's filter lets those through (superBody, rigidBody
  // false). The held states are one mask; the monster row and the current posture are read
  // only where they can change the answer. Inline, as area searches ask it of every actor
  // they find; a template only so that the owner's kind is read where its class is complete.
  template <class Owner = CustomActor>
  bool RefusesHit(bool superBody, bool rigidBody) const {
    const uint16_t refused = stateBit(BattleState::eInvincible) | (superBody ? stateBit(BattleState::eSuperBody) : 0) |
                             (rigidBody ? stateBit(BattleState::eRigidBody) : 0);
    if (_held & refused) return true;
    const Owner* owner = actor_;
    const ActorType kind = owner ? owner->GetActorType() : ActorType::eInValid;
    if (superBody && kind == ActorType::ePlayer) return true;  // see superBodyWith
    if (kind == ActorType::eMonster) {
      const MonsterBattleFlags row = ownerRowFlags();
      if (row.invincible || (superBody && row.superBody)) return true;
    }
    return _postureHeld && ((superBody && postureSuperBody()) || (rigidBody && postureRigid()));
  }
  uint32_t ForbidSkillMask() const { return _forbidSkillMask; }
  void SetForbidSkillMask(uint32_t mask) { _forbidSkillMask = mask; }

  // ----- buffs -----
  void OnBuffEvent(uint32_t buffId, uint32_t buffGlobalId, BuffEvent event, int64_t remainMs, uint16_t scale);
  void clearBuff();
  bool CheckExistBuff(uint32_t buffId) const;
  const std::vector<FightBuff>& GetBuffList() const { return _buffs; }
  size_t BuffEffectCount() const { return _buffEffects.size(); }
  EffectInstance* BuffEffect(uint32_t effectId) const;

  // ----- postures and attacks -----
  void StartAttack(const SkillPostureLevel& posture, OvyraEngine::Vector3 dir, uint32_t targetId, float speedUp);
  void StartAttack(const std::vector<SkillPostureLevel>& postures, OvyraEngine::Vector3 dir, uint32_t targetId,
                   float speedUp);
  void StartRemoteAttack(OvyraEngine::Vector3 dir, uint32_t skillId, int8_t postureIndex, uint8_t skillLevel,
                         uint32_t targetId);
  void StartRemoteSkill(uint32_t skillId, uint8_t skillLevel, OvyraEngine::Vector3 dir, uint32_t targetId);
  void StopAttack();
  void BreakPosture();
  void SkillMoveTo(OvyraEngine::Vector3 point, float time, uint32_t skillId, uint8_t skillLevel, uint32_t actionId);
  bool IsAttacking() const { return _currPosture.has_value() || HasWaitingPosture(); }
  bool HasWaitingPosture() const { return _currPostureIndex < _currPostureList.size(); }
  const SkillPostureLevel* GetCurrentPosture() const { return _currPosture ? &*_currPosture : nullptr; }
  bool IsMovingSkill() const;
  bool CanBreakPosture() const;
  bool IsPostureEnd() const;
  float CurrPostureStartTime() const { return _currPostureStartTime; }
  float CurrPostureEndTime() const { return _currPostureEndTime; }
  uint16_t CurrPostureIndex() const { return _currPostureIndex; }
  size_t QueueLength() const { return _currPostureList.size(); }
  uint32_t CurrTargetId() const { return _currTargetId; }

  // Per frame, from the actor's update.
  void UpdateBattle();

  // Modules have no bodies for these; nothing calls them.
  void processFloat(float) {}
  void processLay(float) {}
  void completePosture(const SkillPostureLevel&) {}
  void completeAttack() {}

  Runner skillRunner;

  // ----- bullets -----
  // Takes a bullet from the pool, sets it up with this actor as caster and keeps it until
  // it has finished, then releases it back to the pool.
  void AddBullet(BulletType type, SkillContext* context, OvyraEngine::Vector3 startPos, float speed, float acc,
                 float angle, uint32_t effectId, uint32_t exploseEffectId, float time);
  // Binds a runner's hooks to this module (what this module's own runner has).
  void BindRunnerHooks(Runner& runner);
  const std::vector<OvyraEngine::Ref<Bullet>>& GetBullets() const { return bullets; }
  void ClearBullets();

  // ----- the battle command protocol -----
  static void OnBattleCmd(ByteBuffer& buffer);
  static void SendNormalAttack(float dirX, float dirY, uint8_t postureIndex, uint32_t targetId);
  static void SendSkillAttack(float dirX, float dirY, int16_t skillId, uint8_t postureIndex, uint32_t targetId);
  static void SendSceneTrigger(int32_t triggerId);
  static void SendJump(OvyraEngine::Vector3 start, OvyraEngine::Vector3 end);
  static void SendBigJump(OvyraEngine::Vector3 start, OvyraEngine::Vector3 end, bool lastPos, uint32_t nBigJumpUpIndex);
  static void SendChangeShow(uint32_t nChangeShowId);
  static void SendSpecialSkillAttack(int16_t skillId);
  // Frames what a sender wrote into _battlePacket and sends it.
  static void SendBattlePacket(C2SBattleCMD cmd);
  // Wire conversions of the senders: truncated, NaN and negatives 0, saturated; the
  // direction's ×100 to -100..100. Unclamped, an out-of-range float converts with no defined result.
  static uint32_t WireUnit(float value, float scale);
  static int8_t WireDir(float value);

  // Where raw battle packets go; null sends them on the gate connection.
  static inline std::function<void(ByteBuffer&)> sendRaw;
  // The flags of a monster's table row; all false for another actor or one without a row.
  static MonsterBattleFlags MonsterRowFlags(const CustomActor* a);
  // Command bytes outside 1..41 already reported (each is logged once).
  static inline std::set<uint8_t> loggedCommands;

 private:
  void bindRunnerHooks();
  void _updateHp(int64_t hp, int64_t max);
  void _updateHuDun(int64_t cur, int64_t max);
  // rowFlags(ownerKind()).notBattleDelHp, the one row flag the hit point commands and the
  // timed drain ask, read without forming the other two.
  bool ownerKeepsHp() const;
  // False when a LockTarget posture finds its target gone: nothing was launched.
  bool launchPosture(const SkillPostureLevel& posture, uint32_t targetId, float speedUp);
  // The server's order to attack: what the actor was doing ends first; the skill's row, or null.
  const Skill* beginRemote(uint32_t skillId);
  // Every posture of the skill at its level, in order, as one attack.
  void startAllPostures(const Skill& skill, uint8_t skillLevel, OvyraEngine::Vector3 dir, uint32_t targetId,
                        float speedUp);
  void processAttack(float now);
  void breakPosture(const SkillPostureLevel& posture);
  void processDelHp(float now);
  static constexpr uint16_t stateBit(BattleState s) { return static_cast<uint16_t>(1u << static_cast<unsigned>(s)); }
  // A state from the server outside the table would index past the counters.
  bool validState(BattleState s) const {
    const auto v = static_cast<uint8_t>(s);
    return v >= 1 && v < static_cast<uint8_t>(BattleState::eStateCount);
  }
  ActorType ownerKind() const;
  MonsterBattleFlags rowFlags(ActorType kind) const {
    return kind == ActorType::eMonster ? ownerRowFlags() : MonsterBattleFlags{};
  }
  // The owner as a monster (null for any other class), looked up once per owner: the hit
  // point commands ask for every message.
  const Monster* ownerMonster() const;
  // MonsterRowFlags of the owner.
  MonsterBattleFlags ownerRowFlags() const;
  bool superBodyWith(const MonsterBattleFlags& row, ActorType kind) const {
    // Every player counts as super-body (kept as the game has it).
    return row.superBody || GetState(BattleState::eSuperBody) || kind == ActorType::ePlayer ||
           (_currPosture && postureSuperBody());
  }
  bool invincibleWith(const MonsterBattleFlags& row, ActorType kind) const {
    return (kind == ActorType::eMonster && row.invincible) || GetState(BattleState::eInvincible);
  }
  // The only writer of the current posture, so that its flag beside IsDie follows it.
  void setPosture(std::optional<SkillPostureLevel> posture) {
    _currPosture = std::move(posture);
    _postureHeld = _currPosture.has_value();
  }
  // The current posture's part of the super-body and rigid states.
  bool postureSuperBody() const;
  bool postureRigid() const;

  uint8_t hookEffectCount(SkillContext* c);
  void hookSkillTarget(SkillContext* c, std::vector<CustomActor*>& results, uint8_t count);

  void processBullets();
  std::vector<OvyraEngine::Ref<Bullet>> bullets;

  float _currPostureStartTime = 0;
  float _currPostureEndTime = 0;
  uint16_t _currPostureIndex = 0;
  std::optional<SkillPostureLevel> _currPosture;
  OvyraEngine::Vector3 _currDir;
  std::vector<SkillPostureLevel> _currPostureList;
  std::vector<FightBuff> _buffs;
  std::map<uint32_t, OvyraEngine::Ref<EffectInstance>> _buffEffects;
  std::array<float, 10> _limitTimeStates{};
  uint32_t _currTargetId = 0;
  float _currDelHpLeftTime = 0;
  int32_t _perTimeDelHp = 0;
  int32_t _rangeDelHp = 0;
  float _lastDelHpTime = 0;
  int32_t _maxHpWithTime = 0;

  static ByteBuffer& _battlePacket();
  static ByteBuffer& _sendByteBuffer();
};

class AttrModule : public ActorModule {
 public:
  ModuleId GetModuleId() const override { return ModuleId::eAttr; }
  static void OnAttrCmd(ByteBuffer& buffer);
  static void OnSyncAbility(ByteBuffer& buffer);
  static void OnSyncHuDun(ByteBuffer& buffer);

  void SetHp(int64_t hp) { currentHp = hp; }
  int64_t GetHp() const { return currentHp; }
  void SetAttrList(std::vector<int64_t> list) { attr = std::move(list); }
  int64_t GetAbilByIndex(int32_t index) const;
  int32_t GetAbilCount() const { return static_cast<int32_t>(attr.size()); }
  // Sum of all values, wrapping.
  int64_t GetPower() const;

  int64_t currentHp = 0;
  std::vector<int64_t> attr;
};

}  // namespace OvyraExtend
