/*
 * Gives player tests a small set of data tables and lets them finish the loading of a player's
 * parts by hand. SetUp fills the tables and publishes them through static DataManager pointers
 * before a player exists. A test then creates a player and asks for a look, and FinishLooks
 * completes the pending loads and lets the manager hand the models out. Refs reads the cache's
 * count for a bundle, so tests can check that what was taken is given back. TearDown removes the
 * actors first and the tables after.
 */
#pragma once
// Players with a small look table: model 3 has body, weapon, back and wing rows (two wing
// rows for wings 1), a mount table with a born-action mount, and a camp table.
#include "tests/actors/actor_fixture.h"

#include "actors/ActorShowTables.h"
#include "actors/CompanionTables.h"
#include "skills/FightUtil.h"
#include "scene/SceneDataProvider.h"
#include "skills/AttrDataProvider.h"

namespace actor_fixture {

// A body with the bones the look rows name, an animation and a wing bone.
inline const char* kPlayerBody = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}, {"name": "Run", "length": 0.8, "wrapMode": 2},
    {"name": "SitLoop", "length": 1, "wrapMode": 2}, {"name": "SitDown", "length": 1},
    {"name": "FightIdle", "length": 1, "wrapMode": 2}, {"name": "ToIdle", "length": 0.5},
    {"name": "CollectLoop", "length": 1, "wrapMode": 2}, {"name": "CollectDown", "length": 1},
    {"name": "RideIdle", "length": 1, "wrapMode": 2}, {"name": "Born", "length": 1},
    {"name": "FightRun", "length": 0.8, "wrapMode": 2}, {"name": "RideRun", "length": 0.8, "wrapMode": 2},
    {"name": "Attack2", "length": 1}]}}],
  "children": [{"name": "hand_r"}, {"name": "wings"}, {"name": "effect1"}, {"name": "shadow"}]})";
// The wing mesh of row "a" carries the animated part of row "b" too.
inline const char* kWing = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}, {"name": "Run", "length": 1, "wrapMode": 2}]}}],
  "children": [{"name": "wingsb_tip", "components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}]}}]}]})";

class PlayerFixture : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ActorModelData m;
    m.Id = 3;
    m.AssetBundleName = "Props/Prefabs/Character/Model/3.prefab";
    m.AssetName = "3";
    m.Weapon0 = "hand_r";
    m.Wings = "wings";
    m.BodyHeight = 1.8f;
    m.sSpeAssetBundleName = "role3";
    models.Add(m);
    for (uint16_t id : {0, 1, 2}) {
      Row(CommonModelType::Body, id, "b/body" + std::to_string(id), "body" + std::to_string(id));
      Row(CommonModelType::Weapon, id, "b/w" + std::to_string(id), "w" + std::to_string(id));
    }
    Row(CommonModelType::Back, 1, "b/cape", "cape");
    Row(CommonModelType::Wing, 1, "b/wa", "a");
    Row(CommonModelType::Wing, 1, "b/wb", "b");
    // The providers are members of the fixture and the pointers do not own them, so TearDown has
    // to clear each one.
    DataManager::actorModelDataProvider = &models;
    DataManager::actorShowDataProvider = &shows;
    // Mount 5 shows model 50 and mount 6 shows model 60; only 6 has the born action.
    for (auto [id, model, height, born] : {std::tuple{5, 50, 3.0f, false}, {6, 60, 3.5f, true}}) {
      MountFacadeInfo r;
      r.nId = id;
      r.nModel = model;
      r.nHeight = height;
      r.bBornAction = born;
      mounts.dicMountFacade[id] = r;
    }
    DataManager::mountDataProvider = &mounts;
    DataManager::attrDataProvider = &attr;
    DataManager::sceneDataProvider = &scenes;
  }
  void TearDown() override {
    // Actors go while the tables are still reachable, since removing a player may look things up
    // in them.
    ActorMgr::ResetAll();
    DataManager::actorModelDataProvider = nullptr;
    DataManager::actorShowDataProvider = nullptr;
    DataManager::mountDataProvider = nullptr;
    DataManager::attrDataProvider = nullptr;
    DataManager::sceneDataProvider = nullptr;
    ActorFixture::TearDown();
  }
  // Rows are for model 3, the one NewPlayer creates. Adding the same type and show id twice gives
  // the look two parts, as with wings 1.
  void Row(CommonModelType type, uint16_t show, const std::string& ab, const std::string& mesh) {
    ActorShowData d;
    d.ModelId = 3;
    d.ShowId = show;
    d.AssetBundle = ab;
    d.Mesh = mesh;
    shows.AddShow(d, type);
  }
  // Every pending part load finished, the bodies with the rig, the wings with their mesh.
  void FinishLooks() {
    while (!pending.empty()) {
      // Copied, because Finish takes the entry off pending and a reference into it would dangle.
      // Loads started by a finished one are picked up too, since the loop runs until pending is
      // empty.
      const std::string ab = pending.front().ab;
      const char* json = kPlain;
      // rfind with position 0 can match at the start alone, so this tests for a prefix.
      if (ab.rfind("b/body", 0) == 0) json = kPlayerBody;
      if (ab == "b/wa" || ab == "b/wb") json = kWing;
      if (ab.rfind("Props/Prefabs/Character/Ride/", 0) == 0) json = kMount;
      Finish(ab, json);
    }
    mgr->UpdateReadyModel();
  }
  int Refs(const std::string& ab) const {
    // A bundle that is not cached also counts as 0.
    const ActorMgr::ModelCache* c = mgr->GetModelCache(ab);
    return c ? c->RefCount : 0;
  }
  // The type must name a kind of player, since the cast is unchecked.
  Player* NewPlayer(uint32_t id, ActorType type = ActorType::ePlayer) {
    return static_cast<Player*>(ActorMgr::CreateActor(type, 0, id, 3, 0, 0, 0));
  }
  // A player showing body 1 and weapon 1.
  Player* Shown(uint32_t id) {
    Player* p = NewPlayer(id);
    p->SetBodyAndWeapon(1, 1, 0, 0, 0, true);
    FinishLooks();
    return p;
  }
  void SafeArea(int32_t areaId) {
    SceneAreaData a;
    a.nId = areaId;
    auto prop = std::make_shared<SceneAreaProperty>();
    prop->nAreaId = areaId;
    prop->nPropType = static_cast<int32_t>(SceneAreaPropertyType::eSafe);
    // The array is indexed by property type, so the slot must match nPropType.
    a.properties[static_cast<size_t>(SceneAreaPropertyType::eSafe)] = prop;
    scenes.areaDatas.Set(static_cast<uint32_t>(areaId), a);
  }

  ActorModelDataProvider models;
  ActorShowDataProvider shows;
  MountDataProvider mounts;
  SceneDataProvider scenes;
};

}  // namespace actor_fixture
