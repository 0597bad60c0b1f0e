// The presentation of time points, each beside its baseline in the same run: the 300-actor
// casting frame of the sample skills (effects, sounds, warning areas, traces, bullets) against
// the same frame with the presentation hooks bound to no-ops; and the circle and full fan warnings against a plain
// loop filling the same arrays.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <cstdlib>
#include <functional>
#include <memory>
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
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "fx/EffectManager.h"
#include "fx/SoundManager.h"
#include "skills/FightHandle.h"
#include "skills/SkillProviders.h"
#include "skills/SkillTimePoint.h"
#include "tests/support/SourceTree.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using Game::Skill::BlockType;
using Game::Skill::SkillContext;

namespace {

constexpr int kActors = 300;

struct World {
  std::vector<CustomActor*> actors;
  std::vector<std::vector<SkillPostureLevel>> combos;
  EffectDataProvider effects;
  Ref<EffectManager> fx;
  Ref<SoundManager> sound;
};

// The sample skill tables: every actor casts one of the four sample skills (their combos
// play effects, sounds, camera rows, warning areas, a trace and a bullet).
void AddSampleSkills(World& w) {
  namespace fs = std::filesystem;
  // Static because DataManager keeps its address, and the casts go on reading it for the rest of
  // the run.
  static SkillDataProvider provider;
  // The process id in the name keeps two runs at the same time from sharing, and deleting, one
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("bench_presentation_" + std::to_string(::getpid()));
  fs::create_directories(dir / "data" / "configs");
  fs::copy(OvyraTest::SamplesDir() / "configs" / "skill", dir / "data" / "configs" / "skill",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The local-file switch and path are process-wide, so they are set just for this Load and put
  // back before anything else reads them. The copied tables can be deleted once Load has returned.
  DataManager::localCSV = true;
  DataManager::csvPath = dir.string();
  provider.Load();
  DataManager::localCSV = false;
  DataManager::csvPath.reset();
  fs::remove_all(dir);
  DataManager::skillDataProvider = &provider;
  // The order matters: combos are picked by index, and Drive takes index 1, skill 1002, as the
  // bullet skill. Passing over an absent or empty skill would shift the later ones, so the run
  // aborts instead.
  for (uint32_t id : {1001u, 1002u, 1003u, 1004u}) {
    const Skill* skill = provider.GetSkillData(id);
    if (!skill) std::abort();
    std::vector<SkillPostureLevel> combo;
    // Collects level 1 of each posture in position order. A position without a posture or without
    // that level is passed over, so a combo may be shorter than the posture count.
    for (uint32_t pos = 0; pos < skill->Postures.Count(); ++pos)
      if (const auto* p = skill->Postures.Get(pos))
        if (const SkillPostureLevel* l = (*p)->GetLevel(1)) combo.push_back(*l);
    if (combo.empty()) std::abort();
    w.combos.push_back(std::move(combo));
  }
}

void AddEffectRow(World& w, uint16_t id, const char* bundle, const char* asset) {
  CommonEffectData d;
  d.Id = id;
  d.AssetBundleName = bundle;
  d.AssetName = asset;
  d.BuildVariantNames();
  w.effects.m_effects.Set(id, d);
}

World& TheWorld() {
  // Filled in place rather than built and returned, because the address of its effects member is
  // handed to DataManager. The second static makes the set-up run once, on the first call,
  // whichever benchmark makes it.
  static World w;
  static bool made = [] {
    Debug::SetEcho(false);
    Engine::Reset();
    // Answers each model request at once with null, so no asset loading enters the timed frames.
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    for (uint16_t id : {100, 103, 104, 107, 109}) AddEffectRow(w, id, "effect/common", id == 104 || id == 107 ? "Loop" : "Once");
    DataManager::effectDataProvider = &w.effects;
    static Ref<GameObject> gm = GameObject::Create("GameManager");
    w.fx = AppFacade::Instance()->AddManager<EffectManager>(ManagerName::Effect);
    // One-shot templates of 0.3 s, delivered at once.
    w.fx->loadAsset = [](const std::string&, const std::string&,
                         std::function<void(const ResourceManager::Objects&)> done) {
      Ref<GameObject> root = GameObject::Create("tpl");
      auto ps = root->AddComponent<ParticleSystem>();
      ps->loop = false;
      ps->duration = 0.3f;
      root->AddComponent<ParticleSystemRenderer>();
      // The callback runs before loadAsset returns, so an effect requested during a frame has its
      // template in that same frame.
      done(MakeRef<ObjectArray>(GameObject::StaticType(), std::vector<Ref<Object>>{Ref<Object>(root.Get())}));
    };
    w.sound = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
    w.sound->loadClip = [](const std::string&, bool, bool, const std::string& name,
                           std::function<bool(Ref<AudioClip>)> done) {
      done(MakeRef<AudioClip>(name, 0.3f, 22050, 1, AudioFormat::Wav));
    };
    AddSampleSkills(w);
    bench_world::PlainMonsterRows();
    uint32_t id = 1;
    for (int k = 0; k < kActors; ++k, ++id) {
      // The first 200 actors are monsters and the other 100 players, placed below in rows of 20 at
      // a spacing of 2. For k = 45 that gives x = 10, z = 4.
      ActorType t = k < 200 ? ActorType::eMonster : ActorType::ePlayer;
      CustomActor* a = ActorMgr::CreateActor(t, 0, id, 1, 0, 0, 0);
      if (!a) std::abort();
      a->m_EffectMgr = w.fx.Get();
      a->SetPosition(Vector3(static_cast<float>(k % 20) * 2, 0, static_cast<float>(k / 20) * 2));
      a->Speed(2);
      w.actors.push_back(a);
    }
    // One frame runs here so that work done on the actors' first frame stays out of the timed
    // ones.
    Engine::Frame(0.016f);
    return true;
  }();
  (void)made;
  return w;
}

// withBullets false: the bullet skill (1002) is left out of the rotation.
void Drive(World& w, bool withBullets) {
  for (int k = 0; k < kActors; ++k) {
    CustomActor* a = w.actors[static_cast<size_t>(k)];
    if (!a->IsMoving()) {
      Vector3 p = a->GetPositon();
      // An idle actor walks 4 units along x, the sign set by its index plus the whole seconds
      // elapsed. At 2.5 s actor 3 gives 5, odd, and goes to +4, while actor 2 gives 4 and goes to
      // -4; a second later both signs flip, so the crowd stays near its grid.
      a->StartMove(Vector3(p.x + ((k + static_cast<int>(Time::time())) % 2 ? 4.0f : -4.0f), 0, p.z), 0, false, false,
                   true, false);
    }
    // With four combos each is cast by 75 actors. Without bullets, index 1 falls back to index 0,
    // which 150 actors then cast, so the number of casters stays at 300 in both settings.
    size_t pick = static_cast<size_t>(k) % w.combos.size();
    if (!withBullets && pick == 1) pick = 0;
    if (!a->battleModule->IsAttacking()) a->battleModule->StartAttack(w.combos[pick], Vector3(1, 0, 0), 0, 1);
  }
}

// The runner hooks that reach the presentation, saved so that the no-op run can put them back.
struct SavedHooks {
  using Runner = BattleModule::Runner;
  // The field order must match the braces in BindNoOps, which fill this struct by position.
  decltype(Runner::TakeSkillTimePointEffectCallBack) effect;
  decltype(Runner::GetSkillTimePointAddTimeCallBack) addTime;
  decltype(Runner::TakeSkillTimePointConditionCallBack) condition;
  decltype(Runner::TakeSkillTimePointGroupCallBack) group;
  decltype(Runner::GetSkillTargetCallBack) targets;
};

// Entry k of the result belongs to w.actors[k], and Restore relies on that. The world is shared by
// the benchmarks here, so a run that binds no-ops must restore the hooks before it returns.
std::vector<SavedHooks> BindNoOps(World& w) {
  std::vector<SavedHooks> saved;
  for (CustomActor* a : w.actors) {
    auto& r = a->battleModule->skillRunner;
    saved.push_back({r.TakeSkillTimePointEffectCallBack, r.GetSkillTimePointAddTimeCallBack,
                     r.TakeSkillTimePointConditionCallBack, r.TakeSkillTimePointGroupCallBack,
                     r.GetSkillTargetCallBack});
    r.TakeSkillTimePointEffectCallBack = [](SkillContext*, CustomActor*) { return 0; };
    r.GetSkillTimePointAddTimeCallBack = [](SkillContext*, CustomActor*) { return 0.0f; };
    r.TakeSkillTimePointConditionCallBack = [](SkillContext*, CustomActor*) { return false; };
    r.TakeSkillTimePointGroupCallBack = [](SkillContext*, Game::Skill::BaseSkillTimePoint*, CustomActor*) {
      return false;
    };
    // The search stays; only the hit effect on each target goes.
    r.GetSkillTargetCallBack = [a](SkillContext* c, const std::optional<Vector3>&, const std::optional<Vector3>&,
                                   std::vector<CustomActor*>& results, uint8_t count) {
      // The group's check row takes precedence over the current row. If there is no row or no
      // shared context, results is left as it came.
      const auto* row = static_cast<const SkillTimePoint*>(c->GroupCheck ? c->GroupCheck : c->EIP);
      auto* share = c->ShareContext();
      if (row && share) FightUtil::GetSkillTarget(c, a, row, results, count, share->TargetId, share->TargetPos);
    };
  }
  return saved;
}

// Moves the hooks out of saved, so a saved list serves for one restore. The actor list must be
// unchanged since BindNoOps.
void Restore(World& w, std::vector<SavedHooks>& saved) {
  for (size_t k = 0; k < w.actors.size(); ++k) {
    auto& r = w.actors[k]->battleModule->skillRunner;
    r.TakeSkillTimePointEffectCallBack = std::move(saved[k].effect);
    r.GetSkillTimePointAddTimeCallBack = std::move(saved[k].addTime);
    r.TakeSkillTimePointConditionCallBack = std::move(saved[k].condition);
    r.TakeSkillTimePointGroupCallBack = std::move(saved[k].group);
    r.GetSkillTargetCallBack = std::move(saved[k].targets);
  }
}

// The benchmark argument selects the bullet setting: 1 with, 0 without. The sound count is read
// before the attacks are stopped. Stopping them here, ahead of Restore in the no-op run, keeps
// casts begun under one set of hooks from carrying on under the other.
void RunFrames(benchmark::State& state, World& w) {
  const bool withBullets = state.range(0) != 0;
  RunCountedFrames(state, [&] { Drive(w, withBullets); });
  state.counters["sounds"] = w.sound->GetCurrentPlayCount();
  for (CustomActor* a : w.actors) a->battleModule->StopAttack();
}

void BM_PresentationFrame(benchmark::State& state) { RunFrames(state, TheWorld()); }
BENCHMARK(BM_PresentationFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PresentationFrameNoOpHooks(benchmark::State& state) {
  World& w = TheWorld();
  auto saved = BindNoOps(w);
  RunFrames(state, w);
  Restore(w, saved);
}
BENCHMARK(BM_PresentationFrameNoOpHooks)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// ----- warning meshes

void BM_WarnCircleBuild(benchmark::State& state) {
  // One mesh object serves all iterations, so its arrays can keep their storage between builds, as
  // the vectors of the plain fill do.
  WarnMeshData m;
  for (auto _ : state) {
    FightHandle::BuildCircle({0, 0, 3, 0}, m);
    benchmark::DoNotOptimize(m.vertices.data());
  }
}
BENCHMARK(BM_WarnCircleBuild)->Unit(benchmark::kMicrosecond);

void BM_WarnFan360Build(benchmark::State& state) {
  WarnMeshData m;
  for (auto _ : state) {
    // The 3 is the radius that the plain fill uses, and 360 closes the fan into a full circle,
    // which makes that fill a fair baseline here too.
    FightHandle::BuildFan({0, 0, 3, 360}, m);
    benchmark::DoNotOptimize(m.vertices.data());
  }
}
BENCHMARK(BM_WarnFan360Build)->Unit(benchmark::kMicrosecond);

// The whole warning object: mesh, material and scene object, destroyed again.
void BM_WarnCircleObject(benchmark::State& state) {
  // Called for its set-up alone. With a filter that selects just this benchmark, nothing else
  // would have prepared the engine.
  TheWorld();
  for (auto _ : state) {
    MeshRenderer* r = FightHandle::CreateMeshCircle({0, 0, 3, 0});
    benchmark::DoNotOptimize(r);
    // No frame runs inside this loop, so objects left for a later frame to destroy would pile up
    // with the iterations.
    EngineObject::DestroyImmediate(r->gameObject());
  }
}
BENCHMARK(BM_WarnCircleObject)->Unit(benchmark::kMicrosecond);

// The same 2,520 positions, colours and UVs and 3,240 indices in one plain loop each.
void BM_WarnCirclePlainFill(benchmark::State& state) {
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<Vector2> uv;
  std::vector<int> t;
  const float k = 3.14159265358979323846f / 180.0f, rho = 3;
  for (auto _ : state) {
    // clear keeps the capacity, so after the first pass the fill no longer allocates.
    v.clear();
    c.clear();
    uv.clear();
    t.clear();
    // The disc: one triangle per degree, each with its own three vertices, giving 1,080 vertices
    // and 1,080 indices.
    for (int d = 0; d < 360; ++d) {
      const float a0 = static_cast<float>(d) * k, a1 = static_cast<float>(d + 1) * k;
      const int first = static_cast<int>(v.size());
      v.push_back(Vector3(0, 0, 0));
      v.push_back(Vector3(rho * std::cos(a0), 0, rho * std::sin(a0)));
      v.push_back(Vector3(rho * std::cos(a1), 0, rho * std::sin(a1)));
      for (int i = 0; i < 3; ++i) c.push_back(Color(1, 1, 1, 1));
      uv.push_back(Vector2(0.5f, 0.5f));
      // Near 90 and 270 degrees the tangent becomes very large but stays finite, because a float
      // cannot hold the exact angle.
      uv.push_back(Vector2(0.5f + 0.5f * std::tan(a0), 0));
      uv.push_back(Vector2(0.5f + 0.5f * std::tan(a1), 0));
      t.push_back(first);
      // The far edge comes before the near one, so degree 1, whose first vertex is 3, adds indices
      // 3, 5, 4.
      t.push_back(first + 2);
      t.push_back(first + 1);
    }
    // The rim: a band 0.05 wide outside the disc, four vertices and six indices per degree. That
    // adds 1,440 vertices and 2,160 indices, which brings the totals to 2,520 and 3,240. Its first
    // index is 1,080, since the vertices follow those of the disc.
    for (int d = 0; d < 360; ++d) {
      const float a0 = static_cast<float>(d) * k, a1 = static_cast<float>(d + 1) * k;
      const int first = static_cast<int>(v.size());
      v.push_back(Vector3(rho * std::cos(a0), 0, rho * std::sin(a0)));
      v.push_back(Vector3(rho * std::cos(a1), 0, rho * std::sin(a1)));
      v.push_back(Vector3((rho + 0.05f) * std::cos(a1), 0, (rho + 0.05f) * std::sin(a1)));
      v.push_back(Vector3((rho + 0.05f) * std::cos(a0), 0, (rho + 0.05f) * std::sin(a0)));
      for (int i = 0; i < 4; ++i) c.push_back(Color(0.5f, 0.5f, 0.5f, 1)), uv.push_back(Vector2(0, 0));
      // Splits the quad along its 0-2 diagonal into two triangles that share those corners.
      for (int i : {0, 1, 2, 0, 2, 3}) t.push_back(first + i);
    }
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(uv.data());
  }
}
BENCHMARK(BM_WarnCirclePlainFill)->Unit(benchmark::kMicrosecond);

}  // namespace

// Benchmarks are matched by name, including the "/1" or "/0" that the argument adds, so renaming
// one or changing its Arg means editing this list. Each presentation frame is paired with the
// no-op run of the same bullet setting, and both warning shapes share the one plain fill.
OVYRA_BENCHMARK_MAIN_WITH_GOALS(
    {"BM_PresentationFrame/1", "BM_PresentationFrameNoOpHooks/1", 1.5, 3000},
    {"BM_PresentationFrame/0", "BM_PresentationFrameNoOpHooks/0", 1.5, 3000},
    {"BM_WarnCircleBuild", "BM_WarnCirclePlainFill", 2, 50},
    {"BM_WarnFan360Build", "BM_WarnCirclePlainFill", 2, 50})
