/*
 * Fills three data providers that the struct itself owns, publishes their addresses through
 * DataManager's static pointers, and builds a root object with a camera below it. The pointers,
 * the actor state and the engine state are shared by the whole process, so only one instance can
 * be in use at a time. The destructor takes the pointers back before the member providers are
 * destroyed, so nothing is left pointing at them.
 */
#pragma once
// A crowd-battle field without a test framework, for the benchmark and the fuzz target:
// scene 500 with the player's area at x 10 and the enemy's at x 40 (10 x 10 each), one
// clone trigger of each kind, soldier rows without models, and "UISceneRoot".
#include <functional>
#include <memory>
#include <string>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/MonsterData.h"
#include "framework/DataManager.h"
#include "control/MiniHumanControl.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "scene/SceneDataProvider.h"

namespace mini_world {

using namespace OvyraEngine;
using namespace OvyraExtend;

constexpr int32_t kScene = 500;
constexpr uint16_t kTank = 10, kSmall = 11, kBig = 12;

struct MiniWorld {
  MonsterDataProvider monsters;
  SceneDataProvider scenes;
  NPCDataProvider npcs;
  Ref<GameObject> root;

  MiniWorld() {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    // This loader ignores its request and never runs the callback, so an asset load started
    // through it never completes.
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)>) {};
    for (uint16_t id : {kTank, kSmall, kBig}) {
      MonsterInfo m;
      m.Id = id;
      m.ModelId = 0;
      m.Height = 2;
      monsters.AddMonsterInfo(m);
    }
    SceneArea sa;
    sa.sceneId = kScene;
    // The scene row must exist before AddArea runs, because AddArea appends to the list inside it.
    scenes.sceneAreas.Set(kScene, sa);
    AddArea(1, 8, 10);
    AddArea(2, 2, 40);
    for (auto [id, x, data] : {std::tuple{7, 20.0f, "5;0;4"}, std::tuple{8, 30.0f, "1;30;45"}}) {
      TriggerInfo t;
      t.nId = id;
      t.nSceneId = kScene;
      t.SetRect(x, 5, 2, 10);
      t.SetData(data);
      npcs.dicSceneTrigger[kScene].push_back(t);
    }
    DataManager::monsterDataProvider = &monsters;
    DataManager::sceneDataProvider = &scenes;
    DataManager::npcDataProvider = &npcs;
    root = GameObject::Create("UISceneRoot");
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->transform()->SetParent(root->transform(), false);
    cam->AddComponent<Camera>();
  }
  ~MiniWorld() {
    // The root may already have been destroyed by the caller. It goes while the providers are
    // still published, so components being torn down can still read them.
    if (Alive(root)) EngineObject::DestroyImmediate(root.Get());
    DataManager::monsterDataProvider = nullptr;
    DataManager::sceneDataProvider = nullptr;
    DataManager::npcDataProvider = nullptr;
    ActorMgr::ResetAll();
    Engine::Reset();
  }
  void AddArea(int32_t id, int32_t propType, float cx) {
    SceneAreaData a;
    a.nId = id;
    a.nSceneId = kScene;
    a.fCenterX = cx;
    a.fCenterY = 5;
    // The corners lie five either side of the centre: cx 10 gives x 5 to 15, with z 0 to 10 round
    // the middle at 5.
    a.points = {{cx - 5, 0, 0}, {cx + 5, 0, 0}, {cx + 5, 0, 10}, {cx - 5, 0, 10}};
    auto p = std::make_shared<SceneAreaProperty>();
    p->nPropType = propType;
    a.properties[static_cast<size_t>(propType)] = p;
    scenes.areaDatas.Set(static_cast<uint32_t>(id), std::move(a));
    // The row was moved away in the line before, so the list takes its entry from areaDatas.
    scenes.sceneAreas.Get(kScene)->areas.push_back(scenes.areaDatas.Get(static_cast<uint32_t>(id)));
  }
  // Gives null when the root is gone or carries no control. The returned raw pointer holds no
  // reference, so it is good only as long as the root keeps the component.
  MiniHumanControl* Controller() const {
    Ref<MiniHumanControl> c = Alive(root) ? root->GetComponent<MiniHumanControl>() : nullptr;
    return c.Get();
  }
};

}  // namespace mini_world
