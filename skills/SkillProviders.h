#pragma once
// Table providers of skills and battle.
#include "app/framework/TableProvider.h"

namespace OvyraExtend {

OVYRA_TABLE_PROVIDER(AttrDataProvider, "configs/player/player_def.csv", "configs/attr/camp_define.csv",
                     "configs/player/jump.csv")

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
