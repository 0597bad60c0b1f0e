#pragma once
// Table providers of skills and battle.
#include "app/framework/TableProvider.h"
#include "skills/AttrDataProvider.h"

namespace OvyraExtend {


class SkillDataProvider : public TableProvider {
 public:
  SkillDataProvider()
      : TableProvider({"configs/skill/skill.csv", "configs/skill/skill_level.csv", "configs/skill/posture.csv",
                       "configs/skill/posture_level.csv", "configs/skill/timepoint.csv",
                       "configs/skill/born_skill.csv", "configs/skill/skill_group.csv", "configs/skill/buff.csv",
                       "configs/skill/passive_skill.csv"}) {}
  // Logs "msg: ..., traceback ..." for any failure before passing it on.
  void Load() override;
};

}  // namespace OvyraExtend
