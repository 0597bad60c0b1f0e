#pragma once
// The actor's battle state: hit points, shield, death. The command readers of the battle
// and attribute messages are entered here.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "actors/ActorModule.h"
#include "net/ByteBuffer.h"

namespace OvyraExtend {

// One level of a skill posture: how long it lasts, its flags and its standing and move actions.
struct SkillPostureLevel {
  float Time = 0;
  uint32_t Flag = 0;  // bit 1: the actor may move while it plays
  int32_t ActionId = 0;
  int32_t MoveActionId = 0;
};

class BattleModule : public ActorModule {
 public:
  BattleModule() = default;
  explicit BattleModule(CustomActor* actor) { actor_ = actor; }
  ModuleId GetModuleId() const override { return ModuleId::eBattle; }
  void OnDestroy() override;
  void OnActorClick() override {}

  bool IsDie = false;
  int64_t hp = 0;
  int64_t hpMax = 0;
  int64_t curHuDun = 0;
  int64_t huDunMax = 0;

  void InitHp(int64_t hp, int64_t hpMax);
  void SetCurrentHuDun(int64_t curHuDun, int64_t huDunMax);
  void OnDie(uint32_t sponsorId, bool immediately);
  // A timed hit-point drain handed over by the scripts (seconds left, loss per second, its
  // random range, maximum hit points).
  void SetCurHpInfoWithTime(int32_t leftTime, int32_t lossPerSecond, int32_t lossRange, int32_t maxHp) {
    hpTimeInfo = {leftTime, lossPerSecond, lossRange, maxHp};
  }
  std::optional<std::array<int32_t, 4>> hpTimeInfo;
  void clearBuff() {}
  void ClearState() {}
  void UpdateBattle() {}

  // The posture being played and the postures queued behind it.
  std::optional<SkillPostureLevel> currentPosture;
  int32_t waitingPostures = 0;
  bool cantMove = false;
  const SkillPostureLevel* GetCurrentPosture() const { return currentPosture ? &*currentPosture : nullptr; }
  bool HasWaitingPosture() const { return waitingPostures > 0; }
  bool IsAttacking() const { return currentPosture.has_value() || HasWaitingPosture(); }
  bool IsMovingSkill() const { return currentPosture && (currentPosture->Flag & 1u); }
  bool CanMove() const { return !cantMove && (!IsAttacking() || IsMovingSkill()); }
  void StopAttack() {
    currentPosture.reset();
    waitingPostures = 0;
  }

  // Battle command 3 "trigger": the trigger id the local player stepped into.
  static void SendSceneTrigger(int32_t triggerId);
  // Where raw battle packets go; null sends them on the gate connection.
  static inline std::function<void(ByteBuffer&)> sendRaw;
  static void OnBattleCmd(ByteBuffer& buffer);

  // Command bytes already reported as not handled (each is logged once).
  static inline std::set<uint8_t> loggedCommands;
};

class AttrModule : public ActorModule {
 public:
  ModuleId GetModuleId() const override { return ModuleId::eAttr; }
  static void OnAttrCmd(ByteBuffer& buffer);
  static inline std::set<uint8_t> loggedCommands;
};

}  // namespace OvyraExtend
