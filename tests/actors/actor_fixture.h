#pragma once
// A registry with a hand-driven model loader: loads finish when the test says so, from
// templates the test names. Frames are stepped with fixed deltas.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorProviders.h"
#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "resources/ResHelper.h"
#include "skills/AttrDataProvider.h"
#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/bundle/Template.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"

namespace actor_fixture {

using namespace OvyraEngine;
using namespace OvyraExtend;

// A global table of its own whose numbers an actor reads as it is made and shown (the head
// height, the fly-back place, the tomb stone's model and height) are each 0.
inline void ZeroActorGlobals() {
  DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
  for (const char* key : {"fPlayNameAddHeight", "flyBackDataX", "flyBackDataY", "flyBackDataZ", "nBossTombStoneId",
                          "nBossTombStoneHeight"})
    DataManager::globalDataProvider->dicGlobalInfo[key].Name = key;
}

// A body with a character-family renderer and another one, and the usual children.
inline const char* kBody = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}, {"name": "Run", "length": 1, "wrapMode": 2}]}}],
  "children": [
    {"name": "body", "components": [{"type": "SkinnedMeshRenderer",
      "fields": {"material": {"shader": "Ombervale/Character/Body"}}}]},
    {"name": "cloak", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Legacy/Diffuse"}}}]},
    {"name": "shadow"}, {"name": "followPos", "position": [0, 2, 0]}, {"name": "effect1"}]})";
inline const char* kMount = R"({"children": [{"name": "ride", "position": [0, 1, 0]}, {"name": "ride2"}, {"name": "shadow"}]})";
inline const char* kPlain = R"({"children": [{"name": "x"}]})";

struct PendingLoad {
  std::string ab, asset;
  std::function<void(const ResourceManager::Objects&)> done;
};

class ActorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    // Room for every player a test makes; the budget's own tests set it.
    ActorMgr::LeftViewPlayer = 1000;
    logId = Debug::AddLogHandler([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Error) errors.push_back(m);
    });
    // Monsters made with table id 1 and no table of their own get a plain row: no model,
    // the name alone.
    {
      MonsterInfo plain;
      plain.Id = 1;
      plain.ModelId = 0;
      plain.bNotShowLevel = true;
      plainMonsters.AddMonsterInfo(plain);
      DataManager::monsterDataProvider = &plainMonsters;
    }
    // NPCs made with table id 1 get a plain row too.
    {
      NPCInfo plain;
      plain.nId = 1;
      plain.sName = "npc";
      plainNpcs.npcInfos[1] = plain;
      TaskNPCInfo task;
      task.nId = 1;
      plainNpcs.sceneTaskNpcInfos[1] = task;
      DataManager::npcDataProvider = &plainNpcs;
    }
    mgr = ActorMgr::Instance();
    mgr->loadAsset = [this](const std::string& ab, const std::string& asset,
                            std::function<void(const ResourceManager::Objects&)> done) {
      ++loadsStarted[ab];
      pending.push_back({ab, asset, std::move(done)});
    };
  }
  void TearDown() override {
    ActorMgr::ResetAll();
    if (DataManager::monsterDataProvider == &plainMonsters) DataManager::monsterDataProvider = nullptr;
    if (DataManager::npcDataProvider == &plainNpcs) DataManager::npcDataProvider = nullptr;
    if (DataManager::attrDataProvider == &attr) DataManager::attrDataProvider = nullptr;
    Engine::Reset();
    Debug::RemoveLogHandler(logId);
  }

  // Finishes every pending load of the bundle with the template (null: fails it).
  void Finish(const std::string& ab, const char* json) {
    auto waiting = std::move(pending);
    pending.clear();
    for (auto& p : waiting) {
      if (p.ab != ab) {
        pending.push_back(std::move(p));
        continue;
      }
      if (!json) {
        p.done(nullptr);
        continue;
      }
      Ref<Template> t = Template::Parse(p.asset, json);
      p.done(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{t}));
    }
  }
  static std::string MonsterAb(int id) {
    char b[64];
    snprintf(b, sizeof b, "Props/Prefabs/Character/Monster/%05d.prefab", id);
    return b;
  }
  static std::string RideAb(int id) {
    char b[64];
    snprintf(b, sizeof b, "Props/Prefabs/Character/Ride/%05d.prefab", id);
    return b;
  }
  static void Frame() { Engine::Frame(0.1f); }
  // One pair of the camp table; the fixture's table serves from the first pair on.
  void Relation(CampDefine a, CampDefine b, CampInfo r) {
    attr.campInfo[AttrDataProvider::GetCampKey(static_cast<uint8_t>(a), static_cast<uint8_t>(b))] = r;
    DataManager::attrDataProvider = &attr;
  }
  // The camps the server gives a player and the monsters it hunts.
  void Hunting(CustomActor* player, std::initializer_list<CustomActor*> monsters = {}) {
    player->SetCampId(CampDefine::Player);
    for (CustomActor* m : monsters) m->SetCampId(CampDefine::Monster);
    Relation(CampDefine::Player, CampDefine::Monster, CampInfo::Enemy);
    Relation(CampDefine::Player, CampDefine::None, CampInfo::Peace);
  }
  template <class T = Monster>
  T* Make(uint32_t id, ActorType type = ActorType::eMonster) {
    return static_cast<T*>(ActorMgr::CreateActor(type, 0, id, 1, 0, 0, 0));
  }

  ActorMgr* mgr = nullptr;
  MonsterDataProvider plainMonsters;
  NPCDataProvider plainNpcs;
  AttrDataProvider attr;
  std::vector<PendingLoad> pending;
  std::map<std::string, int> loadsStarted;
  std::vector<std::string> errors;
  int logId = 0;
};

// The registry with a local player (id 1) at (0, 1, 0) in the player camp, which hunts
// the monster camp.
class HuntingFixture : public ActorFixture {
 protected:
  LocalPlayer* local = nullptr;
  void SetUp() override {
    ActorFixture::SetUp();
    ActorMgr::localPlayerId = 1;
    local = Make<LocalPlayer>(1, ActorType::ePlayer);
    local->SetPosition(Vector3(0, 1, 0));
    Hunting(local);
  }
};

}  // namespace actor_fixture
