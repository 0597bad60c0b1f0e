#pragma once
// Table providers of the actors and world objects. Their records are filled by the actor
// code; here they load their tables.
#include <map>
#include <vector>

#include "app/framework/TableProvider.h"

namespace OvyraExtend {

OVYRA_TABLE_PROVIDER(ActorModelDataProvider, "configs/player/actor_model.csv")
OVYRA_TABLE_PROVIDER(GateDataProvider, "configs/scene/sceneGate.csv")
OVYRA_TABLE_PROVIDER(MonsterDataProvider, "configs/monster/monster.csv", "configs/scene/sceneMonster.csv",
                     "configs/monster/monsterChangeModel.csv")
OVYRA_TABLE_PROVIDER(PetDataProvider, "configs/advance/PetAdvance.csv")
OVYRA_TABLE_PROVIDER(ItemDataProvider, "configs/itemclient/itemTypeModel.csv")
OVYRA_TABLE_PROVIDER(CollectionDataProvider, "configs/collection/collection.csv")
OVYRA_TABLE_PROVIDER(MountDataProvider, "configs/mount/mountFacade.csv")
OVYRA_TABLE_PROVIDER(WujiangDataProvider, "configs/wujiangclient/wujiang.csv")
OVYRA_TABLE_PROVIDER(BonFireDataProvider, "configs/bonfire/bonFire.csv")
OVYRA_TABLE_PROVIDER(LineDataProvider, "configs/line/line.csv")
OVYRA_TABLE_PROVIDER(FamilyRoastDataProvider, "configs/familyroastclient/FamilyRoast.csv")
OVYRA_TABLE_PROVIDER(MilitaryDataProvider, "configs/militaryrank/militaryRank.csv")

// The two NPC tables stay in the shared cache: the scripts query them too.
class NPCDataProvider : public TableProvider {
 public:
  NPCDataProvider()
      : TableProvider({"configs/scene/sceneNpc.csv", "configs/scene/sceneTaskNpc.csv", "configs/scene/sceneTrigger.csv"}) {}

 protected:
  bool CacheTable(const std::string& name) const override { return name != "configs/scene/sceneTrigger.csv"; }
};

class ActorShowDataProvider : public TableProvider {
 public:
  ActorShowDataProvider()
      : TableProvider({"configs/player/actor_show.csv", "configs/player/foot_print.csv", "configs/player/weapon_show.csv"}) {}
  // Effect ids the show tables name, handed to the effect manager's preload by Build.
  std::vector<uint32_t> effectIds;
};

// "configs/lang/Lang{0}.csv" for 3 and 8, kept under their numbers.
class LangDataProvider : public TableProvider {
 public:
  LangDataProvider() : TableProvider({"configs/lang/Lang3.csv", "configs/lang/Lang8.csv"}) {}
  void Load() override;
  OvyraEngine::Ref<CSVDocument> GetLang(int n) const {
    auto it = langs.find(n);
    return it == langs.end() ? nullptr : it->second;
  }
  std::map<int, OvyraEngine::Ref<CSVDocument>> langs;
};

}  // namespace OvyraExtend
