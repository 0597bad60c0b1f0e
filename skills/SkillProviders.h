#pragma once
// Table providers of skills and battle.
#include <cstdint>
#include <memory>

#include "framework/TableProvider.h"
#include "scene/DictionaryContainer.h"
#include "skills/AttrDataProvider.h"
#include "skills/SkillData.h"

namespace OvyraExtend {


class SkillDataProvider : public TableProvider {
 public:
  SkillDataProvider()
      : TableProvider({"configs/skill/skill.csv", "configs/skill/skill_level.csv", "configs/skill/posture.csv",
                       "configs/skill/posture_level.csv", "configs/skill/timepoint.csv", "configs/skill/born_skill.csv",
                       "configs/skill/skill_group.csv", "configs/skill/buff.csv", "configs/skill/passive_skill.csv"}) {}
  static constexpr const char* kBuffEffectTable = "configs/skill/buff_effect_csv";

  // Reads the nine tables in order. Any failure is logged as "msg: ..., traceback ..." and
  // passed on; the containers keep what was stored before the failing row.
  void Load() override;
  void Build() override {}

  const Skill* GetSkillData(uint32_t skillId) const { return skillDatas.Get(skillId); }
  const SkillPosture* GetSkillPosture(uint32_t postureId) const;
  const BornSkill* GetBornSkill(uint32_t jobId) const { return bornSkills.Get(jobId); }
  const BuffData* GetBuffData(uint32_t buffId) const { return buffDatas.Get(buffId); }
  const PassiveSkill* GetPassiveSkillData(uint32_t id) const { return passiveSkillDatas.Get(id); }

  // The time-point rows of a parsed table, appended to their postures in file order, then
  // every posture's list linked. Postures must be loaded first.
  void ReadTimePoints(const OvyraEngine::Ref<CSVDocument>& doc);

  // Reads "configs/skill/buff_effect_csv" into the buffs' time points. Load does not call it.
  void loadBuffEffect();

  // Links one posture's list into chains and blocks, starting at i; each step moves i on.
  static void walkTimePoints(size_t& i, SkillTimePointList& list);
  static bool processControl(size_t& i, SkillTimePointList& list);
  static void processIf(size_t& i, SkillTimePointList& list);
  static void processGroup(size_t& i, SkillTimePointList& list);
  static void processTrace(size_t& i, SkillTimePointList& list);
  static void processBullet(size_t& i, SkillTimePointList& list);

  DictionaryContainer<Skill> skillDatas;
  DictionaryContainer<std::shared_ptr<SkillPosture>> postureDatas;
  DictionaryContainer<BornSkill> bornSkills;
  DictionaryContainer<BuffData> buffDatas;
  DictionaryContainer<PassiveSkill> passiveSkillDatas;

 private:
  void loadSkill();
  void loadSkillLevel();
  void loadPosture();
  void loadPostureLevel();
  void loadTimePoint();
  void loadBorSkill();
  void loadSkillGroup();
  void loadBuffData();
  void loadPassiveSkill();
};

}  // namespace OvyraExtend
