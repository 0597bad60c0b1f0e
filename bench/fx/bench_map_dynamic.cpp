// The map panel's late-frame layer for one frame (a 50-point walk, ten team mates in view)
// beside a plain loop that places the same icons at the same positions. The allocation
// counter reads the frame's allocations once the panel's icons exist.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "actors/ActorMgr.h"
#include "framework/Facade.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "scene/MapComponent.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Builds a map panel with a local player, a path and ten team mates, then times the panel's own
// update against a loop that does the conversion and placing by hand. Each benchmark makes its own
// World, which sets static state in the engine, the actor manager and the map component and resets
// it when destroyed. Two Worlds must therefore never be alive at once. The plain loop borrows the
// World's map info, scale, sprites and actors, so both sides work from the same data.
constexpr int kWayPoints = 50;
constexpr int kMates = 10;

struct World {
  std::map<std::string, Ref<Sprite>, std::less<>> atlas;
  Ref<GameObject> panel, infoObj;
  Ref<MapComponent> map;
  Ref<LocalPlayer> me;
  std::vector<Ref<Player>> mates;

  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    AppFacade::Shutdown();
    ActorMgr::ResetAll();
    auto tex = MakeRef<Texture2D>("atlas", 256, 256, std::vector<uint8_t>{});
    for (const char* n : {"0153", "0396", "0395", "0394"})
      atlas[n] = MakeRef<Sprite>(n, tex, Rect(0, 0, 16, 16), Vector2(0.5f, 0.5f));
    // Static hook that looks sprites up in this World's atlas and gives null for an unknown name.
    // It captures this, so it must not outlive the World.
    MapComponent::getSprite = [this](const std::string&, const std::string& name) -> Ref<Sprite> {
      auto it = atlas.find(name);
      return it == atlas.end() ? nullptr : it->second;
    };
    panel = GameObject::Create("MapPanel");
    panel->AddComponent<RectTransform>()->SetSizeDelta({400, 300});
    map = panel->AddComponent<MapComponent>();
    infoObj = GameObject::Create("MapInfo");
    Ref<MapInfo> info = infoObj->AddComponent<MapInfo>();
    info->srcMapHeight = 512;
    info->nOffX = 100;
    info->nOffZ = 100;
    info->nRotateY = 30;
    map->SetMapInfo(info.Get());
    map->LoadTexture(MakeRef<Texture2D>("map", 1024, 1024, std::vector<uint8_t>{}).Get());
    map->SetPlayerCenter(true);

    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    me->Init(ActorType::ePlayer, 1, 1, 0);
    ActorMgr::localPlayer = me;
    me->TF->SetPosition({120, 0, 90});
    me->SetTeamIdValue(7);
    // The path runs from (120, 90) to (169, 114.5); the second number is the world z.
    for (int i = 0; i < kWayPoints; ++i) me->pathWayPoints.emplace_back(120.0f + i, 90.0f + i * 0.5f);
    for (int i = 0; i < kMates; ++i) {
      Ref<Player> p = MakeRef<Player>();
      p->Init(ActorType::ePlayer, 100 + static_cast<uint32_t>(i), 1, 0);
      // The same team id as the local player's, 7.
      p->SetTeamIdValue(7);
      p->TF->SetPosition({110.0f + i * 2, 0, 95.0f - i});
      ActorMgr::AddActor(p.Get());
      mates.push_back(p);
      // The ids 100 to 109 repeat those given to Init above, so each team entry names an actor
      // that was added to the manager.
      me->tTeamPosData.push_back({100 + i, 0, 0, false});
    }
  }
  ~World() {
    // Dropped first, as the hook points into this object. The Ref members are released only after
    // this body, so after the resets.
    MapComponent::getSprite = nullptr;
    ActorMgr::ResetAll();
    Engine::Reset();
    AppFacade::Shutdown();
  }
};

void BM_MapDynamicLayer(benchmark::State& state) {
  World w;
  for (int i = 0; i < 3; ++i) w.map->UpdateDynamic();  // the icons and the arrow's images exist
  long allocs = 0, frames = 0;
  for (auto _ : state) {
    // Read right before and right after the call, so the loop's own bookkeeping stays out of the
    // count.
    const long before = g_allocs.load(std::memory_order_relaxed);
    w.map->UpdateDynamic();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["icons"] = static_cast<double>(w.map->iconObjectUsePool.size());
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_MapDynamicLayer);

// The same icons (the path's end and the ten mates) and the arrow placed by hand: the same
// conversion, size, position and sprite per icon, on icons made once.
void BM_PlainIconLoop(benchmark::State& state) {
  World w;
  MapInfo* info = w.map->mapInfo.Get();
  // rect is a plain pointer to a component of go; the Ref beside it keeps the object held while
  // the icon is in use.
  struct Icon {
    Ref<GameObject> go;
    RectTransform* rect;
    Ref<Image> img;
  };
  std::vector<Icon> icons;
  for (int i = 0; i < kMates + 1; ++i) {
    Ref<GameObject> go = GameObject::Create("icon");
    Ref<RectTransform> r = go->AddComponent<RectTransform>();  // centred, as the panel's icons
    go->transform()->SetParent(w.map->dynamicObjectTransform, false);
    icons.push_back({go, r.Get(), go->AddComponent<Image>()});
  }
  // Takes the offset from the map's origin, turns it by nRotateY and scales it to the panel. For
  // the player at (120, 90) with offsets of 100 and 30 degrees, dx = 20 and dz = -10, which gives
  // about (22.32, 1.34) before scaling.
  auto toMap = [&](float x, float z, float& mx, float& my) {
    const float dx = x - info->nOffX, dz = z - info->nOffZ, r = info->nRotateY * Mathf::Deg2Rad;
    mx = (dx * std::cos(r) - dz * std::sin(r)) * w.map->mapUI2Scene;
    my = (dx * std::sin(r) + dz * std::cos(r)) * w.map->mapUI2Scene;
  };
  Sprite* end = w.atlas["0153"].Get();
  Sprite* mate = w.atlas["0396"].Get();
  for (auto _ : state) {
    const Vector2 last = w.me->pathWayPoints.back();
    float x, y;
    // The way point is a 2D vector, so its y goes in as the world z.
    toMap(last.x, last.y, x, y);
    icons[0].rect->SetSizeDelta({end->rect().width, end->rect().height});
    icons[0].rect->SetAnchoredPosition({x, y + 13});
    icons[0].img->sprite = Ref<Sprite>(end);
    for (int i = 0; i < kMates; ++i) {
      const Vector3 p = w.mates[static_cast<size_t>(i)]->GetPositon();
      toMap(p.x, p.z, x, y);
      // Slot 0 holds the path's end, so mate i uses slot i + 1; that is why kMates + 1 icons are
      // made.
      Icon& icon = icons[static_cast<size_t>(i) + 1];
      icon.rect->SetSizeDelta({mate->rect().width, mate->rect().height});
      icon.rect->SetAnchoredPosition({x, y});
      icon.img->sprite = Ref<Sprite>(mate);
    }
    const Vector3 me = w.me->GetPositon();
    toMap(me.x, me.z, x, y);
    w.map->arrTr->SetLocalPosition({x, y, 0});
    benchmark::DoNotOptimize(icons.data());
  }
}
BENCHMARK(BM_PlainIconLoop);

}  // namespace
