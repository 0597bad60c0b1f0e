#pragma once
// The registry benchmarks' world: 100 players, 150 monsters and 50 gates, laid out on a grid.
#include <functional>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/GateData.h"
#include "actors/MonsterData.h"
#include "framework/DataManager.h"

namespace bench_world {

// Monsters are made only from a row of the monster table: table id 1 is a plain one, no model.
inline void PlainMonsterRows() {
  using namespace OvyraExtend;
  static MonsterDataProvider rows = [] {
    MonsterDataProvider p;
    MonsterInfo plain;
    plain.Id = 1;
    plain.ModelId = 0;
    p.AddMonsterInfo(plain);
    return p;
  }();
  DataManager::monsterDataProvider = &rows;
}

// Each actor made is handed to `each` (its model, its walk) before it is kept.
inline std::vector<OvyraExtend::CustomActor*> Populate300(
    const std::function<void(OvyraExtend::CustomActor*, uint32_t id)>& each = {}) {
  using namespace OvyraExtend;
  static GateDataProvider gates = [] {  // the scene objects are gates, which need their row
    GateDataProvider g;
    GateInfo gate;
    gate.nId = 1;
    g.Add(gate);
    return g;
  }();
  DataManager::gateDataProvider = &gates;
  PlainMonsterRows();
  std::vector<CustomActor*> actors;
  uint32_t id = 1;
  auto add = [&](ActorType t, int n) {
    uint8_t sub = t == ActorType::eSceneObj ? static_cast<uint8_t>(SceneObjType::eGate) : 0;
    for (int i = 0; i < n; ++i, ++id) {
      CustomActor* a = ActorMgr::CreateActor(t, sub, id, 1, 0, 0, 0);
      if (!a) continue;
      a->SetPosition(OvyraEngine::Vector3(static_cast<float>(id % 50), 0, static_cast<float>(id / 50)));
      if (each) each(a, id);
      actors.push_back(a);
    }
  };
  add(ActorType::ePlayer, 100);
  add(ActorType::eMonster, 150);
  add(ActorType::eSceneObj, 50);
  return actors;
}

}  // namespace bench_world
