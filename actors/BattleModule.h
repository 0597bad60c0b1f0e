#pragma once
// The actor's battle state: hit points, shield, death. The command readers of the battle
// and attribute messages are entered here.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "actors/ActorModule.h"
#include "net/ByteBuffer.h"
#include "skills/SkillData.h"

namespace OvyraExtend {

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
