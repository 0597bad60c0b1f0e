// The battle hot path, each beside a plain baseline in the same run: a registry frame of
// 300 walking, casting actors against flat arrays doing the same steps; the three target
// shapes over 300 actors against a squared-distance loop; and the battle commands of a
// mixed capture against plain reads of the same bodies. Allocations are counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "bench/support/AllocationCount.h"
#include "bench/support/FrameLoop.h"
#include "bench/actors/bench_world.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "skills/FightUtil.h"
#include "framework/DataManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "skills/SkillProviders.h"
#include "ui/PanelFloatTip.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using Game::Skill::BlockType;

namespace {

constexpr int kActors = 300;

struct World {
  std::vector<CustomActor*> actors;
  std::vector<SkillPostureLevel> combo;
  std::vector<Ref<GameObject>> cameras;
};

// A three-posture combo; each posture: a group row searching a circle of radius 3 over the
// registry (its member row due 0.1 s later), then a plain row at 0.2 s.
void AddCombo(World& w) {
  static SkillDataProvider provider;
  DataManager::skillDataProvider = &provider;
  SkillDataProvider* s = &provider;
  Skill skill;
  skill.Id = 1;
  s->skillDatas.Set(1, std::move(skill));
  for (uint8_t pos = 0; pos < 3; ++pos) {
    auto p = std::make_shared<SkillPosture>();
    p->PostureId = static_cast<uint16_t>(10 + pos);
    p->SkillId = 1;
    p->Pos = pos;
    SkillPostureLevel l;
    l.PostureId = p->PostureId;
    l.Level = 1;
    l.Time = 0.4f;
    l.Flag = SkillPostureLevelFlag::CanMove;
    l.Posture = p.get();
    p->Levels.Set(1, l);
    auto group = std::make_unique<SkillTimePoint>();
    group->blockType = BlockType::GROUP;
    group->RangeType = 2;
    group->RangeValue3 = 3;
    group->EffectCount = 3;
    group->Filter = FightFilterType::Enemy | FightFilterType::SuperBody;
    auto member = std::make_unique<SkillTimePoint>();
    member->Time = 0.1f;
    auto tail = std::make_unique<SkillTimePoint>();
    tail->Time = 0.2f;
    group->Block = member.get();
    group->Next = tail.get();
    for (auto* r : {group.get(), member.get(), tail.get()}) r->PostureId = p->PostureId;
    p->TimePoints.push_back(std::move(group));
    p->TimePoints.push_back(std::move(member));
    p->TimePoints.push_back(std::move(tail));
    s->postureDatas.Set(p->PostureId, p);
    s->skillDatas.Get(1)->Postures.Set(pos, p);
    w.combo.push_back(*p->GetLevel(1));
  }
}

World& TheWorld() {
  static World w = [] {
    World made;
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    AddCombo(made);
    bench_world::PlainMonsterRows();
    // The client's two cameras, through which the hit tips are placed.
    Ref<GameObject> main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->transform()->SetPosition(Vector3(20, 15, -10));
    main->AddComponent<Camera>();
    Ref<GameObject> ui = GameObject::Create("UICamera");
    ui->transform()->SetPosition(Vector3(0, 0, -100));
    ui->AddComponent<Camera>()->orthographic = true;
    made.cameras = {main, ui};
    uint32_t id = 1;
    for (int k = 0; k < kActors; ++k, ++id) {
      ActorType t = k < 200 ? ActorType::eMonster : ActorType::ePlayer;
      CustomActor* a = ActorMgr::CreateActor(t, 0, id, 1, 0, 0, 0);
      if (!a) std::abort();
      a->SetPosition(Vector3(static_cast<float>(k % 20) * 2, 0, static_cast<float>(k / 20) * 2));
      a->Speed(2);
      made.actors.push_back(a);
    }
    Engine::Frame(0.016f);
    return made;
  }();
  return w;
}

// Keeps every actor walking back and forth and the first `casts` casting the combo.
void Drive(World& w, int casts) {
  for (int k = 0; k < kActors; ++k) {
    CustomActor* a = w.actors[static_cast<size_t>(k)];
    if (!a->IsMoving()) {
      Vector3 p = a->GetPositon();
      a->StartMove(Vector3(p.x + ((k + static_cast<int>(Time::time())) % 2 ? 4.0f : -4.0f), 0, p.z), 0, false, false,
                   true, false);
    }
    if (k < casts && !a->battleModule->IsAttacking())
      a->battleModule->StartAttack(w.combo, Vector3(1, 0, 0), 0, 1);
  }
}

void BM_BattleFrame(benchmark::State& state) {
  World& w = TheWorld();
  const int casts = static_cast<int>(state.range(0));
  RunCountedFrames(state, [&] { Drive(w, casts); });
  for (CustomActor* a : w.actors) a->battleModule->StopAttack();
}
BENCHMARK(BM_BattleFrame)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same steps on flat arrays: move, due-time checks, and a squared-distance target test
// of each due cast against every actor.
void BM_BattleFramePlain(benchmark::State& state) {
  const int casts = static_cast<int>(state.range(0));
  std::vector<float> x(kActors), z(kActors), speed(kActors, 2), due(kActors, 0);
  for (int k = 0; k < kActors; ++k) {
    x[static_cast<size_t>(k)] = static_cast<float>(k % 20) * 2;
    z[static_cast<size_t>(k)] = static_cast<float>(k / 20) * 2;
  }
  float now = 0;
  size_t hits = 0;
  for (auto _ : state) {
    now += 0.016f;
    for (int k = 0; k < kActors; ++k) x[static_cast<size_t>(k)] += speed[static_cast<size_t>(k)] * 0.016f;
    for (int k = 0; k < casts; ++k) {
      const size_t c = static_cast<size_t>(k);
      if (due[c] > now) continue;
      due[c] = now + 0.1f;
      for (int j = 0; j < kActors; ++j) {
        const float dx = x[static_cast<size_t>(j)] - x[c], dz = z[static_cast<size_t>(j)] - z[c];
        hits += dx * dx + dz * dz <= 9.0f;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_BattleFramePlain)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_GetSkillTarget(benchmark::State& state) {
  World& w = TheWorld();
  SkillTimePoint p;
  p.RangeType = static_cast<uint8_t>(state.range(0));
  p.RangeValue3 = 6;
  p.RangeValue4 = p.RangeType == 3 ? 90 : 8;
  p.Filter = FightFilterType::Enemy | FightFilterType::SuperBody;
  CustomActor* caster = w.actors[150];
  FightUtil::Targets out;
  out.reserve(256);
  // Counted once warm: the first search makes the kept lists it scans.
  FightUtil::GetSkillTarget(nullptr, caster, &p, out, 0, 0, Vector3());
  uint64_t before = g_allocs.load();
  for (auto _ : state) {
    FightUtil::GetSkillTarget(nullptr, caster, &p, out, 0, 0, Vector3());
    benchmark::DoNotOptimize(out.data());
  }
  // Read before the counters are filed: filing one allocates.
  const uint64_t allocs = g_allocs.load() - before;
  state.counters["found"] = static_cast<double>(out.size());
  state.counters["allocs"] = static_cast<double>(allocs);
}
BENCHMARK(BM_GetSkillTarget)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_SquaredDistancePlain(benchmark::State& state) {
  World& w = TheWorld();
  std::vector<Vector3> pos;
  for (CustomActor* a : w.actors) pos.push_back(a->GetPositon());
  const Vector3 c = pos[150];
  std::vector<uint32_t> out;
  out.reserve(kActors);
  for (auto _ : state) {
    out.clear();
    for (size_t k = 0; k < pos.size(); ++k) {
      const float dx = pos[k].x - c.x, dz = pos[k].z - c.z;
      if (dx * dx + dz * dz <= 36.0f) out.push_back(static_cast<uint32_t>(k));
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SquaredDistancePlain)->Unit(benchmark::kMicrosecond);

// A capture of common commands: hit points, struck, states, buffs, shields, skill effects.
std::vector<std::vector<uint8_t>> Capture() {
  std::vector<std::vector<uint8_t>> cap;
  auto put = [](std::vector<uint8_t>& b, uint64_t v, int n) {
    for (int k = 0; k < n; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  for (uint32_t i = 0; i < 64; ++i) {
    const uint32_t actor = 1 + (i * 37) % kActors;
    std::vector<uint8_t> b;
    switch (i % 6) {
      case 0: b = {6}; put(b, actor, 4); put(b, 0, 4); put(b, 500, 8); put(b, 1000, 8); break;
      case 1: b = {4}; put(b, actor, 4); put(b, 2, 4); put(b, 400, 8); put(b, 1000, 8); put(b, 30, 8); put(b, 0, 3); break;
      case 2: b = {2}; put(b, actor, 4); put(b, 6, 1); break;
      case 3: b = {3}; put(b, actor, 4); put(b, 6, 1); break;
      case 4: b = {40}; put(b, actor, 4); put(b, 0, 4); put(b, 5, 8); put(b, 50, 8); break;
      default: b = {13}; put(b, actor, 4); put(b, i, 4); break;
    }
    cap.push_back(std::move(b));
  }
  return cap;
}

void BM_OnBattleCmd(benchmark::State& state) {
  TheWorld();
  auto cap = Capture();
  std::vector<ByteBuffer> bufs(cap.size());
  for (size_t k = 0; k < cap.size(); ++k)
    bufs[k].WriteBytes(cap[k].data(), static_cast<int32_t>(cap[k].size()), 0, static_cast<int32_t>(cap[k].size()));
  // An iteration is one pass over the capture. The hit tips end as a later frame would end
  // them, back into their pools, once a batch of passes: stopping the clock costs more than
  // a pass, so stopping it after each would time the harness.
  constexpr benchmark::IterationCount kPasses = 64;
  while (state.KeepRunningBatch(kPasses)) {
    for (benchmark::IterationCount pass = 0; pass < kPasses; ++pass)
      for (auto& b : bufs) {
        b.SetReadPosition(0);
        BattleModule::OnBattleCmd(b);
      }
    state.PauseTiming();
    CameraRelatedMgr::Instance().onUpdate(std::numeric_limits<float>::max());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bufs.size()));
}
BENCHMARK(BM_OnBattleCmd)->Unit(benchmark::kMicrosecond);

// The same bodies read field by field with nothing done.
void BM_ByteBufferReadsPlain(benchmark::State& state) {
  auto cap = Capture();
  std::vector<ByteBuffer> bufs(cap.size());
  for (size_t k = 0; k < cap.size(); ++k)
    bufs[k].WriteBytes(cap[k].data(), static_cast<int32_t>(cap[k].size()), 0, static_cast<int32_t>(cap[k].size()));
  uint64_t sum = 0;
  for (auto _ : state) {
    for (auto& b : bufs) {
      b.SetReadPosition(0);
      const uint8_t cmd = b.ReadByte();
      sum += b.ReadUInt();
      if (cmd == 6 || cmd == 40) sum += b.ReadUInt() + b.ReadULong() + b.ReadULong();
      if (cmd == 4) sum += b.ReadUInt() + b.ReadULong() + b.ReadULong() + b.ReadULong() + b.ReadByte() + b.ReadByte() + b.ReadByte();
      if (cmd == 2 || cmd == 3) sum += b.ReadByte();
      if (cmd == 13) sum += b.ReadUInt();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bufs.size()));
}
BENCHMARK(BM_ByteBufferReadsPlain)->Unit(benchmark::kMicrosecond);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS(
    {"BM_BattleFrame/100", "BM_BattleFramePlain/100", 20},
    {"BM_BattleFrame/300", "BM_BattleFramePlain/300", 20, 3000},
    {"BM_GetSkillTarget/1", "BM_SquaredDistancePlain", 3, 20},
    {"BM_GetSkillTarget/2", "BM_SquaredDistancePlain", 3, 20},
    {"BM_GetSkillTarget/3", "BM_SquaredDistancePlain", 3, 20},
    // 64 commands an iteration: under 2 us each.
    {"BM_OnBattleCmd", "BM_ByteBufferReadsPlain", 4, 128})
