// The direction-target search of local casting over 300 monsters, beside a plain loop doing
// the same sector and circle tests over an array of the same positions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "actors/MonsterData.h"
#include "skills/AttrDataProvider.h"
#include "skills/SkillModule.h"
#include "skills/SkillProviders.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

constexpr uint32_t kSkill = 100;
constexpr int kActors = 300;

// Gives the same spot for the same index in both benchmarks. 7 and 25 share no factor, so radii 1
// to 25 each come up once in any 25 successive indices, 12 times over 300. For i = 4, 28 % 25 is
// 3, so the radius is 4 and the angle 2.44 radians.
Vector3 Spot(uint32_t i) {
  float r = 1.0f + static_cast<float>((i * 7) % 25);
  float a = static_cast<float>(i) * 0.61f;
  return Vector3(r * std::cos(a), 0, r * std::sin(a));
}

// Points the global providers at its own members and remembers the old pointers. The benchmark
// function may be entered several times, so the destructor has to undo this each time: it resets
// the actors first, then puts the pointers back, and the members die after that.
struct World {
  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)>) {};
    saved = DataManager::skillDataProvider;
    savedAttr = DataManager::attrDataProvider;
    DataManager::skillDataProvider = &skills;
    DataManager::attrDataProvider = &attr;
    savedMonsters = DataManager::monsterDataProvider;
    MonsterInfo plain;
    plain.Id = 1;
    plain.bNotShowLevel = true;
    monsters.AddMonsterInfo(plain);
    DataManager::monsterDataProvider = &monsters;
    attr.campInfo[AttrDataProvider::GetCampKey(0, 0)] = CampInfo::Enemy;
    Skill s;
    s.Id = kSkill;
    SkillLevel lv;
    lv.SkillId = kSkill;
    s.Levels.Set(1, lv);
    auto p = std::make_shared<SkillPosture>();
    SkillPostureLevel pl;
    // The baseline's reach holds the same 6; change both together or the two searches cover
    // different areas.
    pl.Distance = 6;
    p->Levels.Set(1, pl);
    s.Postures.Set(0, p);
    skills.skillDatas.Set(kSkill, std::move(s));
    // Set before the actor with id 1 is created, since localPlayer is read further down to reach
    // the skill module.
    ActorMgr::localPlayerId = 1;
    ActorMgr::CreateActor(ActorType::ePlayer, 0, 1, 1, 0, 0, 0);
    for (uint32_t i = 0; i < kActors; ++i) {
      // Monster ids are 100 plus the spot index, so a "target" of 105 here stands for index 5 in
      // the baseline's counter.
      CustomActor* m = ActorMgr::CreateActor(ActorType::eMonster, 0, 100 + i, 1, 0, 0, 0);
      if (m) m->TF->SetPosition(Spot(i));
      made += m != nullptr;
    }
    module = ActorMgr::localPlayer->skillModule();
  }
  ~World() {
    ActorMgr::ResetAll();
    Engine::Reset();
    DataManager::skillDataProvider = saved;
    DataManager::attrDataProvider = savedAttr;
    DataManager::monsterDataProvider = savedMonsters;
  }
  SkillDataProvider skills;
  AttrDataProvider attr;
  SkillDataProvider* saved = nullptr;
  AttrDataProvider* savedAttr = nullptr;
  MonsterDataProvider monsters;
  MonsterDataProvider* savedMonsters = nullptr;
  SkillModule* module = nullptr;
  int made = 0;
};

void BM_DirSkillTarget300(benchmark::State& state) {
  World w;
  uint32_t found = 0;
  for (auto _ : state) {
    found = w.module->getDirSkillTarget(kSkill, Vector3());
    benchmark::DoNotOptimize(found);
  }
  state.counters["target"] = found;
  state.counters["actors"] = w.made;
}
BENCHMARK(BM_DirSkillTarget300)->Unit(benchmark::kMicrosecond);

// The same positions in an array with the same tests in the same order: distance, then the
// angle where it can matter, nearest in the sector and in the circle.
void BM_BaselineDirLoop300(benchmark::State& state) {
  std::vector<Vector3> spots(kActors);
  for (uint32_t i = 0; i < kActors; ++i) spots[i] = Spot(i);
  const Vector3 dir(0, 0, 1);
  const float reach = 6;
  int found = -1;
  for (auto _ : state) {
    int sector = -1, circle = -1;
    float sectorDist = 0, circleDist = 0;
    for (int i = 0; i < kActors; ++i) {
      Vector3 to = spots[i];
      float sq = to.sqrMagnitude();
      // Drops far spots without a square root. The limit is (2 * 6) squared, 144, widened to
      // 144.144 so that rounding does not lose a spot at the very edge; the exact tests follow.
      if (sq > 4 * reach * reach * 1.001f) continue;
      float d = std::sqrt(sq);
      // The angle is worked out only for a spot that would beat the current sector best. The
      // strict comparison keeps the earlier of two equal distances.
      bool inSector = d <= 2 * reach && (sector < 0 || d < sectorDist);
      if (inSector) {
        float c = Vector3::Dot(dir, to.normalized());
        // Requiring c > 0 rules out spots behind or square to the direction before acos is paid
        // for, and the min keeps a rounded value just over 1 from giving NaN. 30 degrees to each
        // side makes a sector 60 degrees wide.
        inSector = c > 0 && std::acos(std::min(c, 1.0f)) * 57.29578f <= 30;
      }
      if (inSector) {
        sector = i;
        sectorDist = d;
      }
      if (d <= reach && (circle < 0 || d < circleDist)) {
        circle = i;
        circleDist = d;
      }
    }
    // A sector hit wins even when a circle hit is nearer: one at distance 11 ahead beats one at 2
    // behind. With neither, the result is -1.
    found = sector >= 0 ? sector : circle;
    benchmark::DoNotOptimize(found);
  }
  state.counters["target"] = found;
}
BENCHMARK(BM_BaselineDirLoop300)->Unit(benchmark::kMicrosecond);

}  // namespace
