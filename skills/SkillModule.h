#pragma once
// The local player's skill casting: slots, the rush skill, cool-downs, combo steps, the aim
// and the start of a cast (played at once, then sent to the server).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "skills/ActorModule.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace OvyraExtend {

class CustomActor;
class LocalPlayer;
struct Skill;
struct SkillPostureLevel;

class SkillModule : public ActorModule {
 public:
  // One skill slot. The HUD's button sets cdEndTime back to 0 once it shows the end.
  struct SkillInfo {
    uint32_t skillId = 0;
    uint32_t level = 0;
    float cdEndTime = 0;  // game time, s; 0: none pending
    bool release = true;
  };
  enum class SkillError : int32_t {
    eOK = 0,
    eCooldown = 1,
    eTargetTooFar = 2,
    eSkillNotLearn = 3,
    eSkillConfigError = 4,
    eNoTarget = 5,
    eNotReady = 6,
    eCanNotUseSkill = 7,
    eForbid = 8,
    eCanNotSkillMove = 9,
  };

  // Reach of the registry's target searches and of the nearest-drop search, scene units;
  // the job's SearchDist replaces it when the module starts.
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline float MAX_SEARCH_TARGET_DISTANCE = 10;

  ModuleId GetModuleId() const override { return ModuleId::eSkill; }
  void OnInit() override;

  // ----- slots -----
  // The rush record when it holds the skill, else the first slot (by index) that does.
  SkillInfo* GetCastedSkill(uint32_t skillId);
  uint32_t GetSkillId(uint32_t index) const;
  SkillInfo* GetSkillInfo(uint32_t index);
  bool GetNextAutoFightSkillId(uint32_t skillId);
  SkillInfo updateCastedSkill(uint32_t index, uint32_t skillId, uint32_t level, bool release);
  void changeCastedSkillIndex(uint32_t a, uint32_t b);
  SkillInfo UpdateRushSkill(uint32_t skillId, uint32_t level, bool release);
  uint32_t GetRushSkillId() const { return castedRushSkill ? castedRushSkill->skillId : 0; }

  // ----- casting -----
  bool StartNormalHit();
  bool StartSkillHit(uint32_t index);
  bool StartSkillRush(OvyraEngine::Vector3 position, bool targetExists);
  SkillError StartAutoAttack(uint32_t skillId);
  SkillError StartAttack(uint32_t skillId);
  SkillError canUseSkill(uint32_t skillId);
  const SkillPostureLevel* GetSkillPosture(uint32_t skillId);
  uint32_t getSkillPostureIndex(uint32_t skillId) const;
  uint32_t getSkillLevel(uint32_t skillId);
  bool isNormalSkill(uint32_t skillId) const;
  bool isMagicNormalSkill(uint32_t skillId) const;

  // ----- aim -----
  void setDirSkillTarget(uint32_t skillId, bool normal);
  void SetFixPosSkillTarget(uint32_t skillId, OvyraEngine::Vector3 position);
  // The nearest attackable actor in the 30° sector up to twice the skill's reach, else the
  // nearest within its reach, else 0.
  uint32_t getDirSkillTarget(uint32_t skillId, OvyraEngine::Vector3 position);

  // ----- cool-downs -----
  void UpdateSkill();
  void applySkillCD();
  float GetSkillCD(uint16_t skillId);
  bool IsInSkillCD(uint32_t skillId);
  void ChangeCD(uint16_t skillId, int32_t ms);

  void showNoTargetMessage(uint32_t skillId);
  void BreakPendingSkill() { pendingSkillId = 0; }
  void updatePendingSkill();

  uint32_t waitCDSkillId = 0;
  float waitTimeOut = 0;
  std::map<uint32_t, SkillInfo> castedSkills;
  std::optional<SkillInfo> castedRushSkill;
  float breakPostureTime = 0;
  uint32_t lastPostrueIndex = 0;
  uint32_t lastAttackSkillId = 0;
  uint32_t pendingSkillId = 0;
  LocalPlayer* localPlayer = nullptr;
  uint32_t lastShowNoTargetSkillId = 0;
  float lastShowNoTargetTime = 0;

  // A combo step left unfollowed starts its cool-down after this long.
  static constexpr float kComboCDWait = 2;
  // Added to a step's time: how long the next cast still continues the combo.
  static constexpr float kComboWindow = 0.2f;

 private:
  const Skill* SkillOf(uint32_t skillId) const;
  // The HUD's lock-target toggle: on, hits keep the chosen target instead of aiming by direction.
  bool HudLocksTarget() const;
  const SkillPostureLevel* PostureLevel(const Skill& skill, uint32_t index, uint32_t level) const;
  // The direction search's state: class-wide, so the per-actor step allocates nothing.
  static bool SearchStep(CustomActor* actor);
  static inline LocalPlayer* s_local = nullptr;
  static inline OvyraEngine::Vector3 s_dir, s_pos;
  static inline CustomActor* s_sector = nullptr;
  static inline float s_sectorDist = 0;
  static inline CustomActor* s_circle = nullptr;
  static inline float s_circleDist = 0;
  static inline int32_t s_skillDist = 0;
  static inline OvyraEngine::Transform* s_root = nullptr;
  static inline bool s_rootAtOrigin = false;
};

}  // namespace OvyraExtend
