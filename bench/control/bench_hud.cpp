// One battle-HUD frame with the sample panel bound (twelve slots cooling, eight buffs, two
// touches) beside a plain loop doing the same UI ray casts at the same points and the same
// slider, text and transform writes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/BattleModule.h"
#include "app/framework/DataManager.h"
#include "bench/support/AllocationCount.h"
#include "control/ActorController.h"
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

struct World {
  Ref<GameObject> canvas, ui, es;
  Ref<Template> panel;
  Ref<LocalPlayer> me;
  ActorController* hud = nullptr;
  SkillDataProvider skills;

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
    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    me->Init(ActorType::ePlayer, 1, 1, 0);
    ActorMgr::localPlayer = me;
    hud = me->GetActorController();
    ActorController::GetBattlePanel()->SetActive(true);
    Engine::Frame(0.02f);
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
    me.Reset();
    ActorMgr::ResetAll();
    DataManager::skillDataProvider = nullptr;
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

// Every throttled pass runs: the poll, the buff pass and the map position.
void BM_HudFrame(benchmark::State& state) {
  World& w = W();
  ActorController* hud = w.hud;
  float t = Time::time();
  for (int i = 0; i < 3; ++i) {
    hud->updateCDTime = hud->updateMapPosTime = hud->actorBuff->nUpdateBuffTick = 0;
    hud->UpdateController(t);
  }
  long before = g_allocs.load();
  for (auto _ : state) {
    hud->updateCDTime = hud->updateMapPosTime = hud->actorBuff->nUpdateBuffTick = 0;
    hud->UpdateController(t);
  }
  state.counters["allocs/frame"] =
      static_cast<double>(g_allocs.load() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The same ray casts and writes on the same elements, done directly.
void BM_BaselineDirectWrites(benchmark::State& state) {
  World& w = W();
  ActorController* hud = w.hud;
  std::vector<Image*> masks;
  std::vector<Text*> texts;
  for (int i = 0; i < 12; ++i) {
    masks.push_back(hud->actorSkill->Button(i)->_skillMasks.Get());
    texts.push_back(hud->actorSkill->Button(i)->_skillTextCds.Get());
  }
  std::vector<RectTransform*> icons;
  for (auto& c : hud->actorBuff->iconComps)
    if (c) icons.push_back(c->RectTF.Get());
  Slider* hp = hud->_hpProgress.Get();
  Text* pos = hud->_posText.Get();
  long before = g_allocs.load();
  int k = 0;
  for (auto _ : state) {
    for (const Vector2& p : kTouches) benchmark::DoNotOptimize(LogicManager::IsScreenPositionOverUI(p));
    for (int i = 0; i < 12; ++i) {
      masks[static_cast<size_t>(i)]->SetFillAmount(0.5f + 0.01f * static_cast<float>(k & 7));
      texts[static_cast<size_t>(i)]->text = "500";
    }
    for (size_t i = 0; i < icons.size(); ++i) icons[i]->SetAnchoredPosition(Vector2(23.0f * static_cast<float>(i), 0));
    hp->SetValue(0.5f);
    pos->text = "0,0";
    ++k;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(g_allocs.load() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_BaselineDirectWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
