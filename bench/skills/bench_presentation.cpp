// The presentation of time points, each beside its baseline in the same run: the 300-actor
// casting frame with effects, sounds and warning areas against the same frame with the
// presentation hooks bound to no-ops; and the circle and full fan warnings against a plain
// loop filling the same arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "bench/actors/bench_world.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/BattleModule.h"
#include "actors/FightUtil.h"
#include "app/framework/DataManager.h"
#include "app/framework/Facade.h"
#include "app/framework/ManagerName.h"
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

using namespace OvyraEngine;
using namespace OvyraExtend;
using Game::Skill::BlockType;
using Game::Skill::SkillContext;

namespace {

constexpr int kActors = 300;

std::unique_ptr<SkillTimePoint> Row(const std::string& code, const std::vector<std::string>& values, float time) {
  auto tp = std::make_unique<SkillTimePoint>();
  const SkillTimePointParams* p = SkillTimePointConverter::Instance().FindAction(code);
  if (!p) std::abort();
  tp->actionType = static_cast<uint32_t>(p->actionType);
  tp->Time = time;
  for (size_t i = 0; i < values.size(); ++i)
    *tp->Value(static_cast<int>(i) + 1) = SkillTimePointConverter::StrConvertValue(p->paramList[i], values[i]);
  return tp;
}

struct World {
  std::vector<CustomActor*> actors;
  std::vector<SkillPostureLevel> combo;
  EffectDataProvider effects;
  Ref<EffectManager> fx;
  Ref<SoundManager> sound;
};

// Three postures of 0.4 s; each: a group searching a circle of radius 3 whose member row hits
// every target found with an effect, a self effect, a sound on the target and a warning area
// (a circle, a fan, a rectangle by posture).
void AddCombo(World& w) {
  static SkillDataProvider provider;
  DataManager::skillDataProvider = &provider;
  Skill skill;
  skill.Id = 1;
  provider.skillDatas.Set(1, std::move(skill));
  const std::vector<std::vector<std::string>> warns = {
      {"WC", "0.3", "0", "0", "1", "2"},
      {"WF", "0.3", "0", "0", "0", "0", "3", "360"},
      {"WR", "0.3", "0", "0", "0", "0", "4", "2"},
  };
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
    auto member = Row("ET", {"50"}, 0.1f);
    auto self = Row("ES", {"51", "0", "1", "1", "1", "0"}, 0.15f);
    auto audio = Row("AT", {"7"}, 0.2f);
    std::vector<std::string> wv(warns[pos].begin() + 1, warns[pos].end());
    auto warn = Row(warns[pos][0], wv, 0.25f);
    group->Block = member.get();
    group->Next = self.get();
    self->Next = audio.get();
    audio->Next = warn.get();
    for (auto* r : {group.get(), member.get(), self.get(), audio.get(), warn.get()}) r->PostureId = p->PostureId;
    p->TimePoints.push_back(std::move(group));
    p->TimePoints.push_back(std::move(member));
    p->TimePoints.push_back(std::move(self));
    p->TimePoints.push_back(std::move(audio));
    p->TimePoints.push_back(std::move(warn));
    provider.postureDatas.Set(p->PostureId, p);
    provider.skillDatas.Get(1)->Postures.Set(pos, p);
    w.combo.push_back(*p->GetLevel(1));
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
  static World w;
  static bool made = [] {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    AddEffectRow(w, 50, "fx/hit", "hit");
    AddEffectRow(w, 51, "fx/self", "self");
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
      done(MakeRef<ObjectArray>(GameObject::StaticType(), std::vector<Ref<Object>>{Ref<Object>(root.Get())}));
    };
    w.sound = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
    w.sound->loadClip = [](const std::string&, bool, bool, const std::string& name,
                           std::function<bool(Ref<AudioClip>)> done) {
      done(MakeRef<AudioClip>(name, 0.3f, 22050, 1, AudioFormat::Wav));
    };
    AddCombo(w);
    bench_world::PlainMonsterRows();
    uint32_t id = 1;
    for (int k = 0; k < kActors; ++k, ++id) {
      ActorType t = k < 200 ? ActorType::eMonster : ActorType::ePlayer;
      CustomActor* a = ActorMgr::CreateActor(t, 0, id, 1, 0, 0, 0);
      if (!a) std::abort();
      a->m_EffectMgr = w.fx.Get();
      a->SetPosition(Vector3(static_cast<float>(k % 20) * 2, 0, static_cast<float>(k / 20) * 2));
      a->Speed(2);
      w.actors.push_back(a);
    }
    Engine::Frame(0.016f);
    return true;
  }();
  (void)made;
  return w;
}

void Drive(World& w) {
  for (int k = 0; k < kActors; ++k) {
    CustomActor* a = w.actors[static_cast<size_t>(k)];
    if (!a->IsMoving()) {
      Vector3 p = a->GetPositon();
      a->StartMove(Vector3(p.x + ((k + static_cast<int>(Time::time())) % 2 ? 4.0f : -4.0f), 0, p.z), 0, false, false,
                   true, false);
    }
    if (!a->battleModule->IsAttacking()) a->battleModule->StartAttack(w.combo, Vector3(1, 0, 0), 0, 1);
  }
}

// The runner hooks that reach the presentation, saved so that the no-op run can put them back.
struct SavedHooks {
  using Runner = BattleModule::Runner;
  decltype(Runner::TakeSkillTimePointEffectCallBack) effect;
  decltype(Runner::GetSkillTimePointAddTimeCallBack) addTime;
  decltype(Runner::TakeSkillTimePointConditionCallBack) condition;
  decltype(Runner::TakeSkillTimePointGroupCallBack) group;
  decltype(Runner::GetSkillTargetCallBack) targets;
};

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
      const auto* row = static_cast<const SkillTimePoint*>(c->GroupCheck ? c->GroupCheck : c->EIP);
      auto* share = c->ShareContext();
      if (row && share) FightUtil::GetSkillTarget(c, a, row, results, count, share->TargetId, share->TargetPos);
    };
  }
  return saved;
}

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

void RunFrames(benchmark::State& state, World& w) {
  for (int i = 0; i < 120; ++i) {  // warm: pools filled, every list at its size
    Drive(w);
    Engine::Frame(0.016f);
  }
  uint64_t allocs = 0, passes = 0;
  for (auto _ : state) {
    Drive(w);
    const uint64_t before = g_allocs.load();
    Engine::Frame(0.016f);
    allocs += g_allocs.load() - before;
    ++passes;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(passes ? passes : 1);
  state.counters["sounds"] = w.sound->GetCurrentPlayCount();
  for (CustomActor* a : w.actors) a->battleModule->StopAttack();
}

void BM_PresentationFrame(benchmark::State& state) { RunFrames(state, TheWorld()); }
BENCHMARK(BM_PresentationFrame)->Unit(benchmark::kMicrosecond);

void BM_PresentationFrameNoOpHooks(benchmark::State& state) {
  World& w = TheWorld();
  auto saved = BindNoOps(w);
  RunFrames(state, w);
  Restore(w, saved);
}
BENCHMARK(BM_PresentationFrameNoOpHooks)->Unit(benchmark::kMicrosecond);

// ----- warning meshes

void BM_WarnCircleBuild(benchmark::State& state) {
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
    FightHandle::BuildFan({0, 0, 3, 360}, m);
    benchmark::DoNotOptimize(m.vertices.data());
  }
}
BENCHMARK(BM_WarnFan360Build)->Unit(benchmark::kMicrosecond);

// The whole warning object: mesh, material and scene object, destroyed again.
void BM_WarnCircleObject(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    MeshRenderer* r = FightHandle::CreateMeshCircle({0, 0, 3, 0});
    benchmark::DoNotOptimize(r);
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
    v.clear();
    c.clear();
    uv.clear();
    t.clear();
    for (int d = 0; d < 360; ++d) {
      const float a0 = static_cast<float>(d) * k, a1 = static_cast<float>(d + 1) * k;
      const int first = static_cast<int>(v.size());
      v.push_back(Vector3(0, 0, 0));
      v.push_back(Vector3(rho * std::cos(a0), 0, rho * std::sin(a0)));
      v.push_back(Vector3(rho * std::cos(a1), 0, rho * std::sin(a1)));
      for (int i = 0; i < 3; ++i) c.push_back(Color(1, 1, 1, 1));
      uv.push_back(Vector2(0.5f, 0.5f));
      uv.push_back(Vector2(0.5f + 0.5f * std::tan(a0), 0));
      uv.push_back(Vector2(0.5f + 0.5f * std::tan(a1), 0));
      t.push_back(first);
      t.push_back(first + 2);
      t.push_back(first + 1);
    }
    for (int d = 0; d < 360; ++d) {
      const float a0 = static_cast<float>(d) * k, a1 = static_cast<float>(d + 1) * k;
      const int first = static_cast<int>(v.size());
      v.push_back(Vector3(rho * std::cos(a0), 0, rho * std::sin(a0)));
      v.push_back(Vector3(rho * std::cos(a1), 0, rho * std::sin(a1)));
      v.push_back(Vector3((rho + 0.05f) * std::cos(a1), 0, (rho + 0.05f) * std::sin(a1)));
      v.push_back(Vector3((rho + 0.05f) * std::cos(a0), 0, (rho + 0.05f) * std::sin(a0)));
      for (int i = 0; i < 4; ++i) c.push_back(Color(0.5f, 0.5f, 0.5f, 1)), uv.push_back(Vector2(0, 0));
      for (int i : {0, 1, 2, 0, 2, 3}) t.push_back(first + i);
    }
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(uv.data());
  }
}
BENCHMARK(BM_WarnCirclePlainFill)->Unit(benchmark::kMicrosecond);

}  // namespace
