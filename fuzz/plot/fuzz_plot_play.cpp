// A fuzzed script played through the plot manager with stand-in events and characters for
// a bounded number of frames, then stopped: it always ends and gives the game back, and a
// script that loads ends within the bound of plot time.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "fuzz/plot/plot_fuzz_types.h"
#include "plot/PlotManager.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Reads its parameters every way, finishes after a few updates; moves and turns with
// "block_event" hold the timeline meanwhile.
struct FuzzEvent : PlotEventBase {
  int left = 0;
  bool paused = false;
  void OnFire() override {
    for (const auto& [key, p] : event_data->GetParams()) {
      try {
        (void)event_data->GetParam<float>(key);
      } catch (const Exception&) {
      }
    }
    left = event_data->index() % 4;
    const PlotEventType t = event_data->GetEventType();
    if ((t == PlotEventType::CharacterMoveReal || t == PlotEventType::CharacterFaceToTarget) &&
        event_data->GetParam("block_event") && event_data->GetParam("block_event")->HasValue() &&
        event_data->GetParam<bool>("block_event")) {
      manager->PauseTime();
      paused = true;
    }
    if (left == 0) Finish();
  }
  void OnUpdate() override {
    if (!event_data->IsComplete() && --left <= 0) Finish();
  }
  void OnRelease() override {
    if (!event_data->IsComplete()) Finish();
  }
  void Finish() {
    if (paused) manager->ResumeTime();
    paused = false;
    event_data->Complete();
  }
};

// A character that registers under its "char_id" (a repeat is the script's failure).
struct FuzzChar : PlotCharacterLoadBase {
  Ref<GameObject> model;
  void OnFire() override {
    model = GameObject::Create("model");
    manager->SetChar(event_data->GetParam<int32_t>("char_id"), this);
    event_data->Complete();
  }
  GameObject* GetModel() override { return model.Get(); }
  void Destroy() override {
    if (model) EngineObject::Destroy(model.Get());
  }
};

const PlotEventTable& Table() {
  static const PlotEventTable table = [] {
    PlotEventTable t;
    for (size_t i = 0; i < t.events.size(); ++i) t.events[i] = &MakePlotEvent<FuzzEvent>;
    t.events[static_cast<size_t>(PlotEventType::CameraSave)] = nullptr;
    t.events[static_cast<size_t>(PlotEventType::End)] = nullptr;
    for (auto k : {PlotEventType::CharacterLoad, PlotEventType::CharacterLoadSceneNPC,
                   PlotEventType::CharacterLoadMonster})
      t.events[static_cast<size_t>(k)] = &MakePlotEvent<FuzzChar>;
    return t;
  }();
  return table;
}

std::filesystem::path Folder() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fuzz_plot_play_" + std::to_string(getpid()));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool setUp = [] {
    Debug::SetEcho(false);
    DataManager::plotDataProvider = const_cast<PlotDataProvider*>(&plot_fuzz::Types());
    DataManager::localCSV = true;
    DataManager::csvPath = Folder().string();
    std::filesystem::create_directories(Folder() / "data/configs/plot");
    return true;
  }();
  (void)setUp;
  {
    std::ofstream f(Folder() / "data/configs/plot/plot_1.txt", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Engine::Reset();
  ActorMgr::ResetAll();
  Time::SetTimeScale(1);
  Ref<GameObject> camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  Ref<Camera> main = camGo->AddComponent<Camera>();
  GameObject::Create("Effect")->transform()->SetParent(camGo->transform(), false);
  ActorMgr::localPlayerId = 1;
  auto* local = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 1, 1, 0, 0, 0));
  Ref<PlotManager> plot = GameObject::Create("GameManager")->AddComponent<PlotManager>();
  plot->SetEventTable(&Table());
  Engine::Frame(0.1f);

  int finished = 0;
  // The frames are bounded, so they cannot show a plot that never ends: every event of a
  // plot that loaded, its End among them, lies within the bound of plot time.
  auto withinBound = [&] {
    if (PlotScript* playing = plot->GetPlaying())
      for (const auto& e : playing->GetEvents())
        if (!(e->GetTime() <= PlotEvent::kMaxTime)) __builtin_trap();
  };
  plot->PlayPlot(1, [&] { ++finished; });
  withinBound();
  for (int i = 0; i < 60 && plot->IsPlaying(); ++i) {
    Engine::Frame(0.1f);
    withinBound();
  }
  plot->Stop();
  if (finished != 1 || plot->IsPlaying() || main->cullingMask != -1 || Time::timeScale() != 1 ||
      (local && !local->controlEnabled) || plot->PauseDepth() != 0)
    __builtin_trap();
  Engine::Reset();
  ActorMgr::ResetAll();
  return 0;
}
