// One battle-HUD frame with the sample panel bound (twelve slots cooling, eight buffs, two
// touches) and the follow camera's late step (no other actors registered), beside a plain
// loop doing the same UI ray casts at the same points and the same slider, text and
// transform writes. BM_HudFrameAgainstBaseline runs both in one loop and reports the ratio
// against the goal (at most 1.5 times the baseline, under 0.2 ms, no allocation once warm).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "skills/BattleModule.h"
#include "framework/DataManager.h"
#include "bench/support/AllocationCount.h"
#include "control/ActorController.h"
#include "control/AttachCamera.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "net/LogicManager.h"
#include "skills/SkillModule.h"
#include "skills/SkillProviders.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

const Vector2 kTouches[2] = {Vector2(700, 400), Vector2(820, 430)};
constexpr double kGoalRatio = 1.5;
constexpr double kGoalMicroseconds = 200;

// The engine runs late hooks from its frame; the benchmark runs the camera's alone.
struct LateHook : Component {
  static constexpr auto kLate = &LateHook::LateUpdate;
};

struct World {
  Ref<GameObject> canvas, ui, es, mainCam, rig;
  Ref<AttachCamera> follow;
  Ref<Template> panel;
  Ref<LocalPlayer> me;
  ActorController* hud = nullptr;
  SkillDataProvider skills;
  LangDataProvider langs;

  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    RegisterUITemplateComponents();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>()->SetSizeDelta(Vector2(1280, 720));
    canvas->AddComponent<Canvas>();
    ui = GameObject::Create("UICamera");
    ui->AddComponent<Camera>();
    es = GameObject::Create("EventSystem");
    LogicManager::uiEventSystem = es->AddComponent<EventSystem>();
    LogicManager::uiPointerEventData = MakeRef<PointerEventData>();
    mainCam = GameObject::Create("Main Camera");
    mainCam->SetTag("MainCamera");
    mainCam->AddComponent<Camera>();
    rig = GameObject::Create("CameraRoot");
    mainCam->transform()->SetParent(rig->transform(), false);
    follow = rig->AddComponent<AttachCamera>();
    LogicManager::cameraRoot = rig;
    std::ifstream in(std::string(OVYRA_SOURCE_DIR) + "/samples/bundles/src/battle_panel.json");
    std::stringstream ss;
    ss << in.rdbuf();
    panel = Template::Parse("BattlePanel", ss.str());
    ActorController::getPrefabObject = [this](const std::string&, const std::string&) { return panel->Instantiate(); };
    HudServices::loadIcon = [](const std::string&, HudServices::IconDone) {};
    HudServices::unloadIcon = [](const std::string&, bool) {};
    Skill s;
    s.Id = 101;
    s.Icon = 11;
    SkillLevel lv;
    lv.Level = 1;
    lv.CD = 600000;
    s.Levels.Set(1, lv);
    skills.skillDatas.Set(101, std::move(s));
    DataManager::skillDataProvider = &skills;
    // Longer than a short string: the lock countdown must reuse its text's storage.
    langs.langFiles[8].Set(6, {6, "{0}{1}{2} 后开启变身"});
    DataManager::langDataProvider = &langs;
    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    me->Init(ActorType::ePlayer, 1, 1, 0);
    ActorMgr::localPlayer = me;
    hud = me->GetActorController();
    ActorController::GetBattlePanel()->SetActive(true);
    Engine::Frame(0.02f);
    // The transformation button waits to open: its lock text counts down.
    hud->UpdateChangePreCD(true, 100, 200);
    for (uint32_t i = 1; i <= 12; ++i) {
      hud->UpdateSkillIcon(i == 10 ? 9 : i, 101);
      me->skillModule()->castedSkills[i] = SkillModule::SkillInfo{101, 1, Time::time() + 500, true};
    }
    auto& buffs = const_cast<std::vector<FightBuff>&>(me->battleModule->GetBuffList());
    for (uint32_t b = 1; b <= 8; ++b) {
      FightBuff f;
      f.Id = b;
      f.globalId = 100 + b;
      buffs.push_back(f);
    }
    std::vector<OvyraEngine::Touch> t(2);
    for (int i = 0; i < 2; ++i) {
      t[static_cast<size_t>(i)].fingerId = i;
      t[static_cast<size_t>(i)].position = kTouches[i];
      t[static_cast<size_t>(i)].phase = TouchPhase::Stationary;
    }
    Input::InjectTouches(t);
    Engine::Frame(0.02f);
  }
  ~World() {
    LogicManager::cameraRoot.Reset();
    follow.Reset();
    me.Reset();
    ActorMgr::ResetAll();
    DataManager::skillDataProvider = nullptr;
    DataManager::langDataProvider = nullptr;
    ActorController::getPrefabObject = nullptr;
    HudServices::loadIcon = nullptr;
    HudServices::unloadIcon = nullptr;
    Engine::Reset();
  }
};

World& W() {
  static World w;
  return w;
}

// Every throttled pass runs: the poll, the buff pass, the lock countdown and the map
// position. The anchor bobs so that the camera moves each frame.
void HudFrame(World& w, int k) {
  ActorController* hud = w.hud;
  // Far enough back that each throttle lets its pass through at any frame time.
  constexpr float kLongAgo = -1e6f;
  hud->updateCDTime = hud->updateMapPosTime = hud->actorBuff->nUpdateBuffTick = kLongAgo;
  hud->actorChangeShow->nUpdateLockTime = kLongAgo;
  hud->UpdateController(Time::time());
  hud->SetCameraOffsetPosY((k & 1) ? 1.01f : 1.0f);
  (w.follow.Get()->*LateHook::kLate)();
}

// The same ray casts and writes on the same elements, done directly.
struct Direct {
  std::vector<Image*> masks;
  std::vector<Text*> texts;
  std::vector<RectTransform*> icons;
  Slider* hp = nullptr;
  Text* pos = nullptr;
  Text* lock = nullptr;
  Transform* root = nullptr;
  Transform* anchor = nullptr;

  explicit Direct(World& w) {
    ActorController* hud = w.hud;
    for (int i = 0; i < 12; ++i) {
      masks.push_back(hud->actorSkill->Button(i)->_skillMasks.Get());
      texts.push_back(hud->actorSkill->Button(i)->_skillTextCds.Get());
    }
    for (auto& c : hud->actorBuff->iconComps)
      if (c) icons.push_back(c->RectTF.Get());
    hp = hud->_hpProgress.Get();
    pos = hud->_posText.Get();
    lock = hud->actorChangeShow->txtOpenLv.Get();
    root = w.rig->transform();
    anchor = hud->_offset->transform();
  }
  void Frame(int k) {
    for (const Vector2& p : kTouches) benchmark::DoNotOptimize(LogicManager::IsScreenPositionOverUI(p));
    for (size_t i = 0; i < masks.size(); ++i) {
      masks[i]->SetFillAmount(0.5f + 0.01f * static_cast<float>(k & 7));
      texts[i]->text = "500";
    }
    for (size_t i = 0; i < icons.size(); ++i) icons[i]->SetAnchoredPosition(Vector2(23.0f * static_cast<float>(i), 0));
    hp->SetValue(0.5f);
    pos->text = "0,0";
    if (lock) lock->text = "1:40 后开启变身";
    anchor->SetLocalPosition(Vector3(0, (k & 1) ? 1.01f : 1.0f, 0));
    root->SetPosition(anchor->position() + Vector3(0, 1, 0));
    benchmark::DoNotOptimize(root->rotation());
  }
};

double PerFrame(long allocs, benchmark::State& state) {
  return static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_HudFrame(benchmark::State& state) {
  World& w = W();
  if (!w.hud->MainCamera()) state.SkipWithError("the HUD has no follow camera");
  int k = 0;
  for (int i = 0; i < 3; ++i) HudFrame(w, k++);
  long before = g_allocs.load();
  for (auto _ : state) HudFrame(w, k++);
  state.counters["allocs/frame"] = PerFrame(g_allocs.load() - before, state);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

void BM_BaselineDirectWrites(benchmark::State& state) {
  World& w = W();
  Direct d(w);
  int k = 0;
  d.Frame(k++);
  long before = g_allocs.load();
  for (auto _ : state) d.Frame(k++);
  state.counters["allocs/frame"] = PerFrame(g_allocs.load() - before, state);
}
BENCHMARK(BM_BaselineDirectWrites)->Unit(benchmark::kMicrosecond);

// Both in one loop, so that they share the machine's load: "ratio" is against goal_ratio,
// "hud_us" against goal_us, "allocs/frame" (the HUD frame's) against 0.
void BM_HudFrameAgainstBaseline(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  World& w = W();
  Direct d(w);
  int k = 0;
  for (int i = 0; i < 3; ++i) {
    HudFrame(w, k);
    d.Frame(k++);
  }
  Clock::duration hud{}, base{};
  long allocs = 0;
  for (auto _ : state) {
    const long a0 = g_allocs.load();
    const auto t0 = Clock::now();
    HudFrame(w, k);
    const auto t1 = Clock::now();
    allocs += g_allocs.load() - a0;
    d.Frame(k++);
    const auto t2 = Clock::now();
    hud += t1 - t0;
    base += t2 - t1;
  }
  const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double hudUs = std::chrono::duration<double, std::micro>(hud).count() / n;
  const double baseUs = std::chrono::duration<double, std::micro>(base).count() / n;
  state.counters["hud_us"] = hudUs;
  state.counters["goal_us"] = kGoalMicroseconds;
  state.counters["ratio"] = baseUs > 0 ? hudUs / baseUs : 0;
  state.counters["goal_ratio"] = kGoalRatio;
  state.counters["allocs/frame"] = PerFrame(allocs, state);
}
BENCHMARK(BM_HudFrameAgainstBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
