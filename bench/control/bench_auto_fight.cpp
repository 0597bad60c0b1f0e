// One idle decision of the local player with an auto-fight pass among 300 monsters and 100
// drops (the drop scan finds none in reach, the return check passes, then a target is taken
// by name or by kind), beside plain loops over the same arrays doing the same scans. Prints
// the ratio of each pair against the goal of at most 5 times and under 50 µs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/DropObj.h"
#include "actors/MonsterData.h"
#include "framework/DataManager.h"
#include "bench/support/GoalRatio.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "skills/AttrDataProvider.h"
#include "skills/SkillProviders.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

constexpr uint32_t kMonsters = 300, kDrops = 100;
const char* const kNames[2] = {"Wolf", "Bear"};

// Half the monsters within the search distance of 10, half beyond.
Vector3 MonsterSpot(uint32_t i) {
  const float r = i % 2 == 0 ? 2.0f + static_cast<float>(i % 8) : 12.0f + static_cast<float>(i % 20);
  const float a = static_cast<float>(i) * 0.37f;
  return Vector3(r * std::cos(a), 0, r * std::sin(a));
}
// Every drop beyond reach, so the scan visits them all and takes none.
Vector3 DropSpot(uint32_t i) {
  const float a = static_cast<float>(i) * 0.61f;
  const float r = 11.0f + static_cast<float>(i % 9);
  return Vector3(r * std::cos(a), 0, r * std::sin(a));
}

struct World {
  MonsterDataProvider monsters;
  ItemDataProvider items;
  AttrDataProvider attrs;
  SkillDataProvider skills;
  LocalPlayer* me = nullptr;

  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)>) {};
    for (uint16_t id : {1, 2}) {
      MonsterInfo row;
      row.Id = id;
      row.Name = kNames[id - 1];
      monsters.AddMonsterInfo(row);
    }
    DataManager::monsterDataProvider = &monsters;
    ItemTypeModelInfo dropRow;
    dropRow.nType = 20000;
    items.SetItemModelInfo(dropRow);
    DataManager::itemDataProvider = &items;
    attrs.campInfo[AttrDataProvider::GetCampKey(0, 0)] = CampInfo::Enemy;
    DataManager::attrDataProvider = &attrs;
    DataManager::skillDataProvider = &skills;
    LocalPlayer::pathDriver = [](const LocalPlayer::PathRequest&) { return LocalPlayer::PathToResult::eSucess; };
    ActorMgr::localPlayerId = 1;
    me = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 1, 1, 0, 0, 0));
    me->SetPosition(Vector3(0, 0, 0));
    me->nServerTime = 1000;
    for (uint32_t i = 0; i < kMonsters; ++i) {
      CustomActor* m = ActorMgr::CreateActor(ActorType::eMonster, 0, 100 + i, static_cast<uint16_t>(1 + i % 2), 0, 0, 0);
      m->SetPosition(MonsterSpot(i));
    }
    for (uint32_t i = 0; i < kDrops; ++i) {
      auto* d = static_cast<DropObj*>(ActorMgr::CreateActor(ActorType::eSceneObj, 2, 1000 + i, 1, 2, 1, 0));
      d->SetDropExt(0, 0, 0, 0, 0, 0);
      d->SetPosition(DropSpot(i));
      d->Quality = 1 + static_cast<int32_t>(i % 3);
    }
    me->SetPickUpTypes("11");
    Engine::Frame(0.1f);
  }
  ~World() {
    LocalPlayer::pathDriver = nullptr;
    ActorItor::Reset();
    ActorMgr::ResetAll();
    Engine::Reset();
    DataManager::monsterDataProvider = nullptr;
    DataManager::itemDataProvider = nullptr;
    DataManager::attrDataProvider = nullptr;
    DataManager::skillDataProvider = nullptr;
  }
};

void IdleDecision(benchmark::State& state, const std::optional<std::string>& name) {
  World w;
  LocalPlayer* me = w.me;
  me->StartAutoFight(name);
  uint32_t target = 0;
  for (auto _ : state) {
    me->skillTargetId = 0;
    me->m_fAutoFightTick = 0;
    me->m_fAutoFightWait = 0;
    ActorMgr::ClearSelectedTarget();
    me->setToIdleAction();
    target = me->skillTargetId;
    benchmark::DoNotOptimize(target);
  }
  me->StopAutoFight();
  if (target == 0) state.SkipWithError("no target was taken");
}
void BM_IdleDecisionAutoFightByName(benchmark::State& s) { IdleDecision(s, std::string("Bear")); }
void BM_IdleDecisionAutoFightByKind(benchmark::State& s) { IdleDecision(s, std::nullopt); }
BENCHMARK(BM_IdleDecisionAutoFightByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleDecisionAutoFightByKind)->Unit(benchmark::kMicrosecond);

// The same actors and drops as plain arrays with the same tests: for each drop its picked
// mark, distance, enabled quality and owner; for each monster, life, the camp relation
// (a map lookup), the forbidden set, the name when one is given and the distance; the
// nearest of each, and a pass over the kinds for gathering points.
void PlainLoops(benchmark::State& state, const char* name) {
  struct Mon {
    Vector3 at;
    std::string name;
    uint8_t alive = 1, camp = 0;
    uint16_t tableId = 0;
  };
  struct Loot {
    Vector3 at;
    int32_t quality = 0;
    uint64_t owner = 0;
    uint8_t picked = 0;
  };
  std::vector<Mon> mons(kMonsters);
  std::vector<Loot> drops(kDrops);
  std::vector<uint8_t> kinds(kMonsters + kDrops + 1);
  for (uint32_t i = 0; i < kMonsters; ++i) mons[i] = Mon{MonsterSpot(i), kNames[i % 2], 1, 0, static_cast<uint16_t>(1 + i % 2)};
  for (uint32_t i = 0; i < kDrops; ++i) drops[i] = Loot{DropSpot(i), 1 + static_cast<int32_t>(i % 3), 0, 0};
  for (size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<uint8_t>(i % 3);
  const std::set<int32_t> enabled = {1, 2};
  const std::map<uint32_t, int> camps = {{0, 1}, {1, 0}, {257, 1}};
  const std::set<uint16_t> forbidden = {77};
  const std::string wanted = name ? name : "";
  const Vector3 me(0, 0, 0);
  for (auto _ : state) {
    int drop = -1;
    float best = 1e9f;
    for (uint32_t i = 0; i < kDrops; ++i) {
      const Loot& d = drops[i];
      if (d.picked) continue;
      const float dist = Vector2::Distance(Vector2(me.x, me.z), Vector2(d.at.x, d.at.z));
      if (dist > 10 || dist >= best || !enabled.count(d.quality) || (d.owner != 0 && d.owner != 1)) continue;
      drop = static_cast<int>(i);
      best = dist;
    }
    benchmark::DoNotOptimize(drop);
    int points = 0;
    for (uint8_t k : kinds) points += k == 3;
    benchmark::DoNotOptimize(points);
    int target = -1;
    best = 1e9f;
    for (uint32_t i = 0; i < kMonsters; ++i) {
      const Mon& m = mons[i];
      if (!m.alive || (!wanted.empty() && m.name != wanted)) continue;
      const float dist = Vector3::Distance(me, m.at);
      if (dist > 10 || dist >= best) continue;
      auto c = camps.find(m.camp);
      if (c == camps.end() || c->second != 1 || forbidden.count(m.tableId)) continue;
      best = dist;
      target = static_cast<int>(i);
    }
    benchmark::DoNotOptimize(target);
  }
}
void BM_BaselinePlainLoopsByName(benchmark::State& s) { PlainLoops(s, "Bear"); }
void BM_BaselinePlainLoopsByKind(benchmark::State& s) { PlainLoops(s, nullptr); }
BENCHMARK(BM_BaselinePlainLoopsByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselinePlainLoopsByKind)->Unit(benchmark::kMicrosecond);

}  // namespace

// One idle decision: at most 5x the plain loops and under 50 µs.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_IdleDecisionAutoFightByName", "BM_BaselinePlainLoopsByName", 5, 50},
                                {"BM_IdleDecisionAutoFightByKind", "BM_BaselinePlainLoopsByKind", 5, 50})
