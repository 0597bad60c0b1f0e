// The boss panel while a boss is hit every frame: SetTargetHp with a lower HP each frame
// (a new bar animation each time, a bar drained now and then) and one frame of the tweens,
// beside the same slider and text writes made directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "actors/ActorMgr.h"
#include "actors/MonsterData.h"
#include "bench/support/GoalRatio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIElements.h"
#include "framework/DataManager.h"
#include "ui/NumText.h"
#include "ui/TargetHead.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;

constexpr int64_t kMax = 1000000;
constexpr int64_t kHit = 997;  // about 250 hits a bar, so a bar drains now and then
constexpr float kFrame = 1.0f / 60;

Ref<GameObject> Child(Transform* parent, const char* name) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}

// The boss group of the panel, as the sample battle panel has it.
struct Stage {
  MonsterDataProvider rows;
  Ref<GameObject> panel;
  Ref<TargetHead> head;
  std::map<std::string, Ref<Sprite>> sheet;  // the bar and digit sprites, made on first use
  Stage() {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    MonsterInfo boss;
    boss.Id = 2;
    boss.flag = 1u << MonsterInfo::eBoss;
    boss.nPerHpValue = 4;
    rows.AddMonsterInfo(boss);
    DataManager::monsterDataProvider = &rows;
    auto sprites = [this](const std::string&, const std::string& name) -> Ref<Sprite> {
      auto& s = sheet[name];
      if (!s) s = MakeRef<Sprite>(name, nullptr, Rect(0, 0, 10, 16), Vector2());
      return s;
    };
    TargetHead::getSprite = sprites;
    NumText::getSprite = sprites;
    panel = GameObject::Create("oTargetHeadPane");
    Ref<GameObject> grp = Child(panel->transform(), "oBossGrp");
    Ref<GameObject> slider = Child(grp->transform(), "bossSlider");
    slider->AddComponent<Slider>();
    Child(slider->transform(), "Hpback")->AddComponent<Image>();
    Ref<GameObject> fillArea = Child(slider->transform(), "Fill Area");
    Child(fillArea->transform(), "Fillhp")->AddComponent<Image>();
    Child(grp->transform(), "oTextBossName")->AddComponent<Text>();
    Child(grp->transform(), "oBossHpValue")->AddComponent<Text>();
    Child(grp->transform(), "oNumGrp");
    head = MakeRef<TargetHead>();
    head->Init(panel.Get());
    // Selected twice: the display is started for it, so hits animate.
    head->SetTargetInfo(9, ActorType::eMonster, "Chief", 12, "", "", 0, false, 2);
    head->SetTargetHp(kMax, kMax);
    head->SetTargetInfo(9, ActorType::eMonster, "Chief", 12, "", "", 0, false, 2);
  }
  ~Stage() {
    head->Dispose();
    Tweens::Reset();
    DataManager::monsterDataProvider = nullptr;
    TargetHead::getSprite = nullptr;
    NumText::getSprite = nullptr;
    Engine::Reset();
  }
};

void BM_BossPanelHitEveryFrame(benchmark::State& state) {
  Stage stage;
  int64_t hp = kMax;
  for (auto _ : state) {
    hp -= kHit;
    if (hp <= kMax / 8) {
      // Healed back up between rounds, which the panel shows at once.
      hp = kMax;
    }
    stage.head->SetTargetHp(hp, kMax);
    Tweens::Update(kFrame);
  }
  benchmark::DoNotOptimize(stage.head->lastHpValue);
}
BENCHMARK(BM_BossPanelHitEveryFrame);

// The same writes each frame done by hand: the bar's share and the HP text.
void BM_BaselineBossPanelWrites(benchmark::State& state) {
  Stage stage;
  Slider* bar = stage.head->_BossHpProgress.Get();
  Text* text = stage.head->_oBossHpValue.Get();
  const int64_t w = kMax / 4 + 1;
  int64_t hp = kMax;
  for (auto _ : state) {
    hp -= kHit;
    if (hp <= kMax / 8) hp = kMax;
    const int64_t h = hp % w == 0 ? w : hp % w;
    bar->SetValue(static_cast<float>(static_cast<double>(h) / static_cast<double>(w)));
    text->text = std::to_string(hp) + "/" + std::to_string(kMax);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineBossPanelWrites);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_BossPanelHitEveryFrame", "BM_BaselineBossPanelWrites", 1.5, 20})
